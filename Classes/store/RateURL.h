#pragma once

#include <string>

// The address for rating the game, as the server configures it
// ("request_rate_url"; "0" or empty: none). Each read answers from the cached
// value and asks the server for the next time (SCDataManager).
class RateURL {
  public:
    // The "request_rate_url" value as text.
    static std::string updateServerRate();
    // True when an address is configured.
    static bool isOpenRate();
    // The address, or "" when none is configured.
    static std::string getURLFromServer();

    static constexpr const char* kRateKey = "request_rate_url";
};
