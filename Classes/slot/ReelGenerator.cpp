/*
 * Turns a machine's probability table into look-up tables indexed by the hundred possible draws,
 * so that a spin compares no floating-point thresholds. Values are copied out of the table, so a
 * later change to it has no effect until configure() runs again. The reachability masks gathered
 * on the way feed both the searches' early exit and reportProblems().
 */
#include "slot/ReelGenerator.h"

#include <bitset>

#include "slot/TableProblems.h"

ReelGenerator::ReelGenerator() {
    ProbabilityData empty;
    const bool none[14] = {};
    configure(empty, none);
}

void ReelGenerator::configure(const ProbabilityData& table, const bool restricted[14]) {
    // The masks are built by OR-ing, so a second configure() would keep the previous machine's
    // symbols without this reset.
    firstMask_ = 0;
    flatMask_ = 0;
    for (int i = 0; i < 14; ++i) restricted_[i] = restricted[i];

    const float sb = table.bonusInInterface();
    const float ss = table.scatterInInterface();
    const float sw = table.wildInInterface();
    const float bonusOrScatter = ss + sb;
    // Single-precision sums depend on grouping; reordering these terms could move a draw that sits
    // on a boundary.
    const float anySpecial = (ss + sw) + sb;

    for (uint32_t index = 0; index < 100; ++index) {
        const float r = drawValue(index);

        // T10 is not consulted: whatever lies above T1 ... T9 is symbol 10. With T1 = 0.1 and T2 =
        // 0.25, draw 0.20 gives 2.
        int first = 10;
        for (int k = 1; k <= 9; ++k) {
            if (r <= table.iconInFirstColumn(k)) {
                first = k;
                break;
            }
        }
        firstReel_[index] = static_cast<uint8_t>(first);
        firstMask_ |= bit(first);

        // The flat pick compares 0.5 in single precision and the other steps with
        // r widened to double, which is why 0.10 falls to symbol 2 and 0.50 to 5.
        const double wide = r;
        const bool below[10] = {false,     wide <= 0.1, wide <= 0.2, wide <= 0.3, wide <= 0.4,
                                r <= 0.5f, wide <= 0.6, wide <= 0.7, wide <= 0.8, wide <= 0.9};
        int flat = 10;
        for (int k = 1; k <= 9; ++k) {
            // A threshold of 1.0 or more ends the ladder at k: if T4 is the first such, draw 0.95
            // gives 4 and symbols 5 to 10 become unreachable.
            if (below[k] || (k >= 2 && table.iconInFirstColumn(k) >= 1.0f)) {
                flat = k;
                break;
            }
        }
        flat_[index] = static_cast<uint8_t>(flat);
        flatMask_ |= bit(flat);

        int pick = 0;
        if (r <= sb) {
            pick = IconBonus;
        } else if (r <= bonusOrScatter) {
            pick = IconScatter;
        } else if (r <= anySpecial) {
            pick = IconWild;
        }
        pick_[index] = static_cast<uint8_t>(pick);
    }

    for (auto& row : acceptBelow_) {
        for (uint8_t& v : row) v = 0;
    }
    for (int reel = 0; reel <= 5; ++reel) {
        // The order must follow the symbol numbers from IconWild up, since s is added to it below.
        const float chance[3] = {table.wildInColumn(reel), table.scatterInColumn(reel),
                                 table.bonusInColumn(reel)};
        for (int s = 0; s < 3; ++s) {
            uint8_t count = 0;
            for (uint32_t index = 0; index < 100; ++index) {
                // Draws grow with the index, so the passing ones are exactly 0 ... count - 1 and
                // the count serves as a limit. A chance of 0.255 gives 25; the comparison is
                // strict, so 1.0 gives 99.
                if (chance[s] > drawValue(index)) ++count;
            }
            acceptBelow_[IconWild + s][reel] = count;
        }
        uint8_t repeat = 0;
        for (uint32_t index = 0; index < 100; ++index) {
            if (drawValue(index) < table.frontColumn(reel)) ++repeat;
        }
        repeatBelow_[reel] = reel >= 2 ? repeat : 0;
    }
}

void ReelGenerator::reportProblems(const std::string& file) const {
    const size_t first = std::bitset<32>(firstMask_).count();
    const size_t flat = std::bitset<32>(flatMask_).count();
    if (first < 4) {
        TableProblems::report(file, "Probability_Icon1_In_column1",
                              "the first-reel thresholds reach only " + std::to_string(first) +
                                  " symbols; reel 1 needs 4 different ones (keep T1 ... T7 below 1.0)");
    }
    // A filler reel needs four symbols that differ from each other and from the four on the reel
    // before.
    if (flat < 8) {
        TableProblems::report(file, "Probability_Icon1_In_column1",
                              "the flat pick reaches only " + std::to_string(flat) +
                                  " symbols; the win-free filler needs 8 (keep T1 ... T7 below 1.0)");
    }
}
