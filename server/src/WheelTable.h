#pragma once
#include <array>
#include <cstddef>

#include "slot/RuleTables.h"

namespace slotserver {

// The bonus wheel's prize table ("Part1Num" … "Part12Num"); what each segment
// pays and the stakes are the game's (kWheelSegmentPrizes, kWheelStakes). The
// device draws the segment; the server checks that a wheel credit is exactly
// one segment's prize for one of the stakes the wheel offers.
struct WheelTable {
    bool loaded = false;
    std::array<long long, 12> partNum{};
    // Each segment's chance as the device draws it ("ProNum1" … "ProNum12": the
    // lower bounds in percent of r in 0 … 99; segment 12 takes what no range does).
    std::array<double, 12> chance{};
};

}  // namespace slotserver
