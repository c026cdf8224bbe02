#pragma once

#include <cstdint>

// Symbol identifiers shared by the generator, the result rules and the reels.
// 1 to 10 are the ordinary picture symbols; 11 to 13 the special ones.
enum IconNumber : int32_t {
    IconNone = 0,
    Icon1 = 1,
    Icon2 = 2,
    Icon3 = 3,
    Icon4 = 4,
    Icon5 = 5,
    Icon6 = 6,
    Icon7 = 7,
    Icon8 = 8,
    Icon9 = 9,
    Icon10 = 10,
    IconWild = 11,
    IconScatter = 12,
    IconBonus = 13,
};

// A reel's sprite slot during the reel animation: above the window, the three
// rows top to bottom, and the slot whose symbol has just left the window.
enum IconSpace : int32_t {
    IconSpaceAbove = 0,
    IconSpaceRow1 = 1,
    IconSpaceRow2 = 2,
    IconSpaceRow3 = 3,
    IconSpaceLeaving = 4,
};
