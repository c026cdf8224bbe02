#pragma once
#include <map>
#include <string>
#include <vector>

namespace slotserver {

// What the server needs of one machine's tables to judge a spin report: the
// line counts and bets it offers, how many paylines each line count activates,
// the largest multiplier its score table holds, and its unlock level.
struct MachineRules {
    int mapLevel = 0;
    // Where its tables are: the folder (MapScore, InputRules, LinesRules) and the
    // probability file the device plays, which the server simulates.
    std::string folder, probabilityFile;
    int unlockLevel = 1;
    std::vector<int> lineCounts;
    std::vector<double> bets;
    // Line count → number of paylines whose "lines_value" is at most that count.
    std::map<int, int> activePaylines;
    // Largest element of any symbol's multiplier list; a payline never pays more
    // than this many bets, whichever rule (run or wild candidate) it pays by.
    double maxLineMultiple = 0.0;

    bool offersLines(int lines) const;
    // Index of the bet step `bet` (a float written with six decimals), or -1.
    int betIndex(double bet) const;
};

}  // namespace slotserver
