/*
 * Converts bytes to Base64 text with "=" padding and back again. SaveData encodes three bytes into
 * four characters at a time, and ParseData gathers six bits per character and gives out a byte
 * whenever eight are available. valueOf is the inverse of kAlphabet, so the two must change
 * together.
 */
#include "SaveData.h"

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int valueOf(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

std::string SaveData(const unsigned char* bytes, size_t length) {
    std::string out;
    if (!bytes) return out;
    out.reserve((length + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 2 < length; i += 3) {
        unsigned v = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    if (i < length) {
        // One or two bytes remain, and the missing ones count as zero bits. "M" becomes "TQ==" and
        // "Ma" becomes "TWE=".
        unsigned v = bytes[i] << 16;
        if (i + 1 < length) v |= bytes[i + 1] << 8;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += i + 1 < length ? kAlphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::string ParseData(const std::string& text) {
    std::string out;
    out.reserve(text.size() / 4 * 3 + 2);
    unsigned buffer = 0;
    int bits = 0;
    for (char c : text) {
        int v = valueOf(c);
        if (v < 0) break;  // "=" or a foreign character ends the data
        buffer = (buffer << 6) | static_cast<unsigned>(v);
        bits += 6;
        // For "TQ==", T is 19 and Q is 16, so the buffer holds 1232 in 12 bits; shifted right by 4
        // that is 77, or "M". The 4 leftover bits are padding and are dropped when the loop ends.
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((buffer >> bits) & 0xFF);
        }
    }
    return out;
}
