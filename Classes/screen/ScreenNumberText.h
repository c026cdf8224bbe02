#pragma once

#include <string>

// The number texts of the slot screen. Bets, totals and wins are shown the way
// a default-formatted output stream writes a float: six significant digits,
// no trailing zeros, exponent form from 1000000 up (1234567.5 -> "1.23457e+06",
// 0.5 -> "0.5", 100 -> "100").
class ScreenNumberText {
  public:
    static std::string streamText(float value);
    // "%d"
    static std::string intText(int value);
    // "%.0f": the level-up reward (2500.6 -> "2501").
    static std::string wholeText(float value);
};
