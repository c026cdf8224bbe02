#pragma once

#include <cstddef>

// The rule tables both the game and the server apply (and, for spins, the
// simulator slot-rtp): spin awards, boosters, the pick bonus game's prizes
// and the bonus wheel's stakes and prizes. They live here and nowhere else,
// on plain values with no engine type, so the sides cannot drift apart.

// Free plays won for a scatter count. A reel holds a scatter at most once, so
// five is the most a window can show; other counts win none.
struct FreePlayAward {
    int scatters;
    int freePlays;
};
inline constexpr FreePlayAward kFreePlayAwards[] = {
    {3, 5},
    {4, 10},
    {5, 20},
};

constexpr int freePlaysFor(int scatters) {
    for (const FreePlayAward& award : kFreePlayAwards)
        if (award.scatters == scatters) return award.freePlays;
    return 0;
}

// Which of the player's four booster counts a booster uses up ("user_multipleTimes",
// "user_threetimes", "user_fivetimes", "user_tentimes" in the player record).
enum class BoosterCounter { MultipleTimes, ThreeTimes, FiveTimes, TenTimes };

// One booster: the selection `boosterType` (0 is the default ×2), the win
// multiplier, the "timesType" a boosted spin reports, the counter it uses
// and the control panel's indicator image. The rows are in the order of the
// counters (×2, ×3, ×5, ×10), which is also the boosters panel's order.
struct BoosterRow {
    int boosterType;
    int multiplier;
    int timesType;
    BoosterCounter counter;
    const char* image;
};
inline constexpr BoosterRow kBoosterRows[] = {
    {0, 2, 4, BoosterCounter::MultipleTimes, "boosters01.png"},
    {3, 3, 1, BoosterCounter::ThreeTimes, "boosters02.png"},
    {5, 5, 2, BoosterCounter::FiveTimes, "boosters03.png"},
    {10, 10, 3, BoosterCounter::TenTimes, "boosters04.png"},
};
inline constexpr size_t kBoosterKinds = sizeof kBoosterRows / sizeof kBoosterRows[0];
// A spin that is not boosted reports this "timesType".
inline constexpr int kTimesTypeNone = 0;

// The row of a selection, of a reported "timesType", or of a multiplier; null for none.
constexpr const BoosterRow* boosterForType(int boosterType) {
    for (const BoosterRow& row : kBoosterRows)
        if (row.boosterType == boosterType) return &row;
    return nullptr;
}
constexpr const BoosterRow* boosterForTimesType(int timesType) {
    for (const BoosterRow& row : kBoosterRows)
        if (row.timesType == timesType) return &row;
    return nullptr;
}
constexpr const BoosterRow* boosterForMultiplier(int multiplier) {
    for (const BoosterRow& row : kBoosterRows)
        if (row.multiplier == multiplier) return &row;
    return nullptr;
}
// A row's place in the table, which is its counter's place among the four.
constexpr size_t boosterIndex(const BoosterRow& row) {
    return static_cast<size_t>(&row - kBoosterRows);
}
// The default booster, ×2.
constexpr const BoosterRow& defaultBooster() {
    return kBoosterRows[0];
}

// The pick bonus game's four prize cards ("1" to "4"): the multiple of the
// total bet each adds and its image, for 3, 4 and 5 bonus symbols.
struct BonusPrize {
    int multiple;
    const char* image;
};
inline constexpr int kBonusPrizeCards = 4;
inline constexpr BonusPrize kBonusPrizes[kBonusPrizeCards][3] = {
    {{2, "Tarot_x01.png"}, {10, "Tarot_x05.png"}, {100, "Tarot_x09.png"}},
    {{3, "Tarot_x02.png"}, {15, "Tarot_x06.png"}, {200, "Tarot_x010.png"}},
    {{4, "Tarot_x03.png"}, {25, "Tarot_x07.png"}, {300, "Tarot_x011.png"}},
    {{5, "Tarot_x04.png"}, {30, "Tarot_x08.png"}, {400, "Tarot_x012.png"}},
};

// Card 1 ... 4 for 3 ... 5 bonus symbols; null outside them.
constexpr const BonusPrize* bonusPrize(int bonusSymbols, int card) {
    if (bonusSymbols < 3 || bonusSymbols > 5 || card < 1 || card > kBonusPrizeCards) return nullptr;
    return &kBonusPrizes[card - 1][bonusSymbols - 3];
}

// The most the game can pay for `bonusSymbols` (every card opened: 14, 80 or
// 1000 times the total bet); 0 when it pays nothing.
constexpr int bonusMaxMultiple(int bonusSymbols) {
    int total = 0;
    for (int card = 1; card <= kBonusPrizeCards; ++card)
        if (const BonusPrize* prize = bonusPrize(bonusSymbols, card)) total += prize->multiple;
    return total;
}

// The bonus wheel: its stake steps in chips, and what each of its twelve
// segments pays (the amount is the machine table's "Part" value times the stake).
enum class WheelPrize { Chips, Experience, Boost5, Coins, Boost3 };
inline constexpr int kWheelStakeSteps = 10;
inline constexpr int kWheelStakes[kWheelStakeSteps] = {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000};
inline constexpr int kWheelSegments = 12;
inline constexpr WheelPrize kWheelSegmentPrizes[kWheelSegments] = {
    WheelPrize::Chips,  WheelPrize::Experience, WheelPrize::Boost5, WheelPrize::Coins,
    WheelPrize::Boost3, WheelPrize::Experience, WheelPrize::Chips,  WheelPrize::Coins,
    WheelPrize::Boost5, WheelPrize::Experience, WheelPrize::Boost3, WheelPrize::Coins,
};
