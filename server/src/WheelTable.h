#pragma once
#include <array>
#include <cstddef>

namespace slotserver {

// The bonus wheel's prize table ("Part1Num" … "Part12Num") and what each
// segment pays. The device draws the segment; the server checks that a wheel
// credit is exactly one segment's prize for one of the stakes the wheel offers.
struct WheelTable {
    enum class Prize { Chips, Experience, Boost5, Coins, Boost3 };

    static constexpr std::array<int, 10> stakes{{1, 2, 5, 10, 20, 50, 100, 200, 500, 1000}};
    static constexpr std::array<Prize, 12> segmentPrizes{
        {Prize::Chips, Prize::Experience, Prize::Boost5, Prize::Coins, Prize::Boost3, Prize::Experience,
         Prize::Chips, Prize::Coins, Prize::Boost5, Prize::Experience, Prize::Boost3, Prize::Coins}};

    bool loaded = false;
    std::array<long long, 12> partNum{};
    // Each segment's chance as the device draws it ("ProNum1" … "ProNum12": the
    // lower bounds in percent of r in 0 … 99; segment 12 takes what no range does).
    std::array<double, 12> chance{};
};

}  // namespace slotserver
