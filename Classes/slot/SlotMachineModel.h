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

    // Two spins from two independent sources, exactly as spin(drawA, outA) and
    // spin(drawB, outB) would play them; the windows are made together, which
    // lets the one fill the other's waits (ReelGenerator::fillResults).
    template <class Draw>
    void spinPair(Draw& drawA, Spin& outA, Draw& drawB, Spin& outB) const {
        generator_.fillResults(drawA, outA.window, drawB, outB.window);
        evaluate(outA);
        evaluate(outB);
    }

    // Evaluates `out.window` (already filled) into the rest of `out`.
    void evaluate(Spin& out) const {
        const int* cells = out.window[0].data();
        // Where each symbol stands: rows[r] holds, four bits per symbol, the set
        // of rows of reel r showing it, so one shift answers "which rows of this
        // reel show s or a wild" for the line masks below.
        uint64_t rows[5];
        int seen = 0;
        for (int r = 0; r < 5; ++r) {
            const int a = cells[r * 3], b = cells[r * 3 + 1], c = cells[r * 3 + 2];
            seen |= a | b | c;
            rows[r] = kField[a & 15] | kField[b & 15] << 1 | kField[c & 15] << 2;
        }
        // Numbers 0, 14 and 15 only ever fail to match, in the masks as in the
        // scan; anything larger or negative would not fit the four-bit fields.
        const bool outside = seen & ~15;
        if (!byMasks_ || outside) {
            evaluateByScan(out);
            return;
        }
        out.lineWins.clear();
        out.lineMultiple = 0.0f;
        out.paidLines = 0;
        out.bonusCells = 0;

        // A payline led by an ordinary symbol s runs as far as its cells show s
        // or a wild, and pays only from a run of two; its lines per run length
        // come from AND-ing, reel by reel, the lines through the rows showing s
        // or a wild. Lines led by a wild take their symbol from further along:
        // PayTable::evaluateLine scans those.
        uint64_t run2 = 0, run3 = 0, run4 = 0, run5 = 0, wildLed = 0;
        uint64_t wildRows[5];
        for (int r = 1; r < 5; ++r) wildRows[r] = (rows[r] >> (4 * IconWild)) & 7u;
        for (int row = 0; row < 3; ++row) {
            const int s = cells[row];
            const uint64_t starting = linesOnRows_[0][1u << row];
            if (s == IconWild) {
                wildLed |= starting;
                continue;
            }
            if (s > 10) continue;  // a scatter or bonus never leads a paying run
            const unsigned shift = 4u * static_cast<unsigned>(s);
            const uint64_t r2 = starting & linesOnRows_[1][((rows[1] >> shift) & 7u) | wildRows[1]];
            const uint64_t r3 = r2 & linesOnRows_[2][((rows[2] >> shift) & 7u) | wildRows[2]];
            const uint64_t r4 = r3 & linesOnRows_[3][((rows[3] >> shift) & 7u) | wildRows[3]];
            const uint64_t r5 = r4 & linesOnRows_[4][((rows[4] >> shift) & 7u) | wildRows[4]];
            run2 |= r2;
            run3 |= r3;
            run4 |= r4;
            run5 |= r5;
        }
        // In payline order, so that the multiples add up as the game adds them.
        for (uint64_t candidates = run2 | wildLed; candidates; candidates &= candidates - 1) {
            const int i = __builtin_ctzll(candidates);
            const uint64_t one = 1ull << i;
            const uint8_t* line = lineCells_[static_cast<size_t>(i)].cell;
            PayTable::LineWin win;
            if (wildLed & one) {
                const int symbols[5] = {cells[line[0]], cells[line[1]], cells[line[2]], cells[line[3]],
                                        cells[line[4]]};
                win = pays_.evaluateLine(symbols);
                if (!win.number) continue;
            } else {
                const int run = 2 + ((run3 & one) != 0) + ((run4 & one) != 0) + ((run5 & one) != 0);
                const int s = cells[line[0]];
                const float multiple = pays_.lineMultiple(s, run);
                if (!(multiple > 0.0f)) continue;
                win.number = s;
                win.run = run;
                win.scanned = run < 5 ? run + 1 : 5;
                win.multiple = multiple;
            }
            out.lineWins.push_back({i, win});
            out.lineMultiple += win.multiple;
            ++out.paidLines;
        }

        int scatters = 0;
        uint64_t anyBonus = 0;
        for (int r = 0; r < 5; ++r) {
            scatters += kRowCount[(rows[r] >> (4 * IconScatter)) & 7u];
            anyBonus |= rows[r];
        }
        out.scatterCount = scatters;
        out.freePlay = scatters >= 3;
        if (!((anyBonus >> (4 * IconBonus)) & 7u)) return;
        uint32_t bonusCells = 0;  // bit 3r + row
        for (int r = 0; r < 5; ++r)
            bonusCells |= static_cast<uint32_t>((rows[r] >> (4 * IconBonus)) & 7u) << (3 * r);
        evaluateBonus(bonusCells, out);
    }

    // The plain scan of every payline, for paylines the masks cannot describe
    // (not left to right, more than 64) and windows holding unknown numbers.
    void evaluateByScan(Spin& out) const {
        const int* cells = out.window[0].data();
        out.lineWins.clear();
        out.lineMultiple = 0.0f;
        out.paidLines = 0;
        out.bonusCells = 0;
        for (size_t i = 0; i < lineCells_.size(); ++i) {
            const uint8_t* line = lineCells_[i].cell;
            const int symbols[5] = {cells[line[0]], cells[line[1]], cells[line[2]], cells[line[3]],
                                    cells[line[4]]};
            const PayTable::LineWin win = pays_.evaluateLine(symbols);
            if (!win.number) continue;
            out.lineWins.push_back({static_cast<int>(i), win});
            out.lineMultiple += win.multiple;
            ++out.paidLines;
        }
        uint32_t scatterCells = 0, bonusCells = 0;
        for (int k = 0; k < 15; ++k) {
            scatterCells |= static_cast<uint32_t>(cells[k] == IconScatter) << k;
            bonusCells |= static_cast<uint32_t>(cells[k] == IconBonus) << k;
        }
        evaluateSpecials(scatterCells, bonusCells, out);
    }

  private:
    struct LineCells {
        uint8_t cell[5];  // column * 3 + row
    };

    static constexpr int kRowCount[8] = {0, 1, 1, 2, 1, 2, 2, 3};
    // Row 0's bit in symbol n's four-bit field (a load is cheaper than a shift by a variable).
    static constexpr uint64_t kField[16] = {
        1ull << 0,  1ull << 4,  1ull << 8,  1ull << 12, 1ull << 16, 1ull << 20, 1ull << 24, 1ull << 28,
        1ull << 32, 1ull << 36, 1ull << 40, 1ull << 44, 1ull << 48, 1ull << 52, 1ull << 56, 1ull << 60};
    static int cellCount(uint32_t cells) {
        int count = 0;
        for (; cells; cells &= cells - 1) ++count;
        return count;
    }

    // Free play and the bonus trigger from the cells (bit 3 reel + row) holding scatters and bonuses.
    void evaluateSpecials(uint32_t scatterCells, uint32_t bonusCells, Spin& out) const {
        const int scatters = cellCount(scatterCells);
        out.scatterCount = scatters;
        out.freePlay = scatters >= 3;
        evaluateBonus(bonusCells, out);
    }

    void evaluateBonus(uint32_t bonusCells, Spin& out) const {
        if (middleReelBonus_) {
            // Reels 2, 3 and 4 are cells 3 to 11.
            if ((bonusCells & 0x38u) && (bonusCells & 0x1C0u) && (bonusCells & 0xE00u)) {
                out.bonusCells = cellCount(bonusCells & 0xFF8u);
            }
        } else if (cellCount(bonusCells) >= 3) {
            for (const LineCells& cells : lineCells_) {
                int onLine = 0;
                for (int k = 0; k < 5; ++k) onLine += (bonusCells >> cells.cell[k]) & 1u;
                if (onLine > 2) {
                    out.bonusCells = onLine;
                    break;
                }
            }
        }
    }

    ReelGenerator generator_;
    PayTable pays_;
    std::vector<LineCells> lineCells_;
    // [reel][set of rows]: bit i for active payline i when its cell on that reel
    // is one of those rows. Only when every payline runs left to right (cell k on
    // reel k) and there are at most 64 of them (byMasks_).
    uint64_t linesOnRows_[5][8] = {};
    bool byMasks_ = false;
    bool middleReelBonus_ = false;
};
