#pragma once

#include <cstdint>
#include <vector>

#include "slot/LinesAllRules.h"
#include "slot/PayTable.h"
#include "slot/Probability.h"
#include "slot/ReelGenerator.h"

// A whole machine on plain values for fast play: the outcome rules, the pays
// and the paylines as cell indices. It runs the same ReelGenerator and PayTable
// code as the game's Probability and result rules, only without object arrays,
// so a simulator can play billions of spins of a machine's tables.
class SlotMachineModel {
  public:
    struct PaidLine {
        int line;  // index among the active paylines, in file order
        PayTable::LineWin win;
    };
    // What one spin produced.
    struct Spin {
        ReelGenerator::ResultWindow window;
        std::vector<PaidLine> lineWins;  // the paying lines, in payline order
        float lineMultiple = 0.0f;       // their multiples summed in order, single precision
        int paidLines = 0;
        int scatterCount = 0;  // scatters in the window
        bool freePlay = false;
        int bonusCells = 0;  // cells of the bonus result; 0 without a bonus trigger
    };

    SlotMachineModel() = default;
    // `lines`: the line count played; the paylines numbered up to it are active.
    void configure(const Probability& probability, const LinesAllRules& rules, int lines);

    size_t activeLineCount() const { return lineCells_.size(); }
    const ReelGenerator& generator() const { return generator_; }
    const PayTable& pays() const { return pays_; }

    template <class Draw>
    void spin(Draw& draw, Spin& out) const {
        generator_.fillResult(draw, out.window);
        evaluate(out);
    }

    // Evaluates `out.window` (already filled) into the rest of `out`.
    void evaluate(Spin& out) const {
        const int* cells = out.window[0].data();
        out.lineWins.clear();
        out.lineMultiple = 0.0f;
        out.paidLines = 0;
        out.bonusCells = 0;
        // A payline can pay only if it starts with a wild or its second cell
        // matches its first (or is a wild); PayTable::evaluateLine pays nothing
        // otherwise, so the full scan runs only for those. The test is made once
        // for each of the nine row pairs of reels 1 and 2 and spread to the
        // paylines through their masks, because most paylines fail it.
        const size_t count = lineCells_.size();
        uint64_t candidates = count > 64 ? ~0ull : 0ull;
        for (int pair = 0; pair < 9; ++pair) {
            const int a = cells[pair / 3];
            const int b = cells[3 + pair % 3];
            const uint64_t maybe = static_cast<uint64_t>((a == IconWild) | (b == a) | (b == IconWild));
            candidates |= linesByPair_[pair] & (0 - maybe);
        }
        for (size_t i = 0; i < count; ++i) {
            if (i < 64 && !((candidates >> i) & 1u)) continue;  // i < 64 whenever count <= 64
            const uint8_t* line = lineCells_[i].cell;
            const int symbols[5] = {cells[line[0]], cells[line[1]], cells[line[2]], cells[line[3]],
                                    cells[line[4]]};
            const PayTable::LineWin win = pays_.evaluateLine(symbols);
            if (!win.number) continue;
            out.lineWins.push_back({static_cast<int>(i), win});
            out.lineMultiple += win.multiple;
            ++out.paidLines;
        }
        uint32_t scatters = 0;
        uint32_t bonusMask = 0;  // bit c: a bonus in cell c
        for (int k = 0; k < 15; ++k) {
            scatters += cells[k] == IconScatter;
            bonusMask |= static_cast<uint32_t>(cells[k] == IconBonus) << k;
        }
        out.scatterCount = static_cast<int>(scatters);
        out.freePlay = scatters >= 3;
        if (middleReelBonus_) {
            // Reels 2, 3 and 4 are cells 3 to 11.
            if ((bonusMask & 0x38u) && (bonusMask & 0x1C0u) && (bonusMask & 0xE00u)) {
                out.bonusCells = __builtin_popcount(bonusMask & 0xFF8u);
            }
        } else if (__builtin_popcount(bonusMask) >= 3) {
            for (size_t i = 0; i < count; ++i) {
                const uint8_t* line = lineCells_[i].cell;
                int onLine = 0;
                for (int k = 0; k < 5; ++k) onLine += (bonusMask >> line[k]) & 1u;
                if (onLine > 2) {
                    out.bonusCells = onLine;
                    break;
                }
            }
        }
    }

  private:
    struct LineCells {
        uint8_t cell[5];  // column * 3 + row
    };

    ReelGenerator generator_;
    PayTable pays_;
    std::vector<LineCells> lineCells_;
    // Bit i: active payline i (of the first 64) starts with that row pair on reels 1 and 2;
    // a payline whose first cells are not on those reels is in every pair.
    uint64_t linesByPair_[9] = {};
    bool middleReelBonus_ = false;
};
