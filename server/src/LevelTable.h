#pragma once

namespace slotserver {

// Levels, experience and the coin amounts tied to a level. Experience is kept
// as a running total; level L spans span(L) points starting at threshold(L).
//   span(L)            = 100 × L × (L + 1)      (level 1: 200 points, level 10: 11,000)
//   level-up reward(L) = 1,000 + 500 × (L − 1)  coins for reaching L
//   timed bonus(L)     = 500 + 100 × (L − 1)    coins every three hours
// Levels stop at maxLevel; experience keeps counting there, the bar stays full.
class LevelTable {
  public:
    static constexpr int maxLevel = 100;

    static long long span(int level);
    static long long threshold(int level);
    static int levelForExperience(long long experience);
    static long long levelUpRewardCoins(int level);
    static long long timedBonusCoins(int level);
    // Share of the current level done, 0 to 1.
    static double progress(long long experience, int level);
};

}  // namespace slotserver
