#pragma once

#include <string>

// The server's answer to a spin report, the "result" of its reply. The texts
// on the wire are the protocol's; the game and the server convert them here
// and nowhere else.
enum class SpinResult {
    SessionExpired,     // "1": the server no longer knows the login
    Accepted,           // "2"
    Refused,            // "3": a malformed or impossible report
    StakeAboveBalance,  // "5"
    WinRejected,        // "6": a win the machine's odds cannot give
    Other,              // anything else the reply carries
};

inline SpinResult spinResultFromText(const std::string& text) {
    if (text == "1") return SpinResult::SessionExpired;
    if (text == "2") return SpinResult::Accepted;
    if (text == "3") return SpinResult::Refused;
    if (text == "5") return SpinResult::StakeAboveBalance;
    if (text == "6") return SpinResult::WinRejected;
    return SpinResult::Other;
}

// The wire text of a result; Other has none and gives "".
inline const char* spinResultText(SpinResult result) {
    switch (result) {
        case SpinResult::SessionExpired:
            return "1";
        case SpinResult::Accepted:
            return "2";
        case SpinResult::Refused:
            return "3";
        case SpinResult::StakeAboveBalance:
            return "5";
        case SpinResult::WinRejected:
            return "6";
        case SpinResult::Other:
            break;
    }
    return "";
}
