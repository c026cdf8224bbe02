#pragma once

#include <cstddef>

// The rule tables the spin controller, the simulator (slot-rtp) and the
// server's spin judge all apply. They live here and nowhere else, on plain
// values with no engine type, so the three cannot drift apart.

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
