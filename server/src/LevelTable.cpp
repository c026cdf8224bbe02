/*
 * Turns an experience total into a level and a level into its rewards, by fixed formulas without
 * state. The other experience functions build on span(), so a change there moves thresholds,
 * levels and progress together.
 */
#include "server/src/LevelTable.h"

#include <algorithm>

namespace slotserver {

// The level is clamped to 1..maxLevel: 0 counts as 1 and 150 as 100.
long long LevelTable::span(int level) {
    long long l = std::max(1, std::min(level, maxLevel));
    return 100 * l * (l + 1);
}

long long LevelTable::threshold(int level) {
    long long total = 0;
    for (int l = 1; l < std::min(level, maxLevel); ++l) total += span(l);
    return total;
}

// Keeps `next` at the total that ends the current level. With 800 points it passes 200 and then
// 200 + 600 = 800, so reaching a threshold exactly already gives the new level, 3.
int LevelTable::levelForExperience(long long experience) {
    int level = 1;
    long long next = span(1);
    while (level < maxLevel && experience >= next) {
        ++level;
        next += span(level);
    }
    return level;
}

long long LevelTable::levelUpRewardCoins(int level) {
    return 1000 + 500LL * (std::max(level, 1) - 1);
}

long long LevelTable::timedBonusCoins(int level) {
    return 500 + 100LL * (std::max(level, 1) - 1);
}

double LevelTable::progress(long long experience, int level) {
    if (level >= maxLevel) return 1.0;
    double p = static_cast<double>(experience - threshold(level)) / static_cast<double>(span(level));
    return std::max(0.0, std::min(1.0, p));
}

}  // namespace slotserver
