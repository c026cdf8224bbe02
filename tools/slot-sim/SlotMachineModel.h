#pragma once

#include <cstdint>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "slot-sim/FastDraw.h"
#include "slot-sim/FastReels.h"
#include "slot/LinesAllRules.h"
#include "slot/PayTable.h"
#include "slot/Probability.h"
#include "slot/ReelGenerator.h"

// A whole machine on plain values for fast play: the outcome rules, the pays
// and the paylines as cell indices. It plays the game's tables (ReelGenerator,
// PayTable) with the simulator's draws (FastDraw) and window maker
// (FastReels), and evaluates a window on values instead of object arrays, so a
// simulator can play billions of spins of a machine's tables and get the
// windows and results the game gets from the same draws.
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
    const ReelGenerator& generator() const { return reels_.rules(); }
    const FastReels& reels() const { return reels_; }
    const PayTable& pays() const { return pays_; }

    void spin(FastDraw& draw, Spin& out) const {
        reels_.fill(draw, out.window);
        evaluate(out);
    }

    // Two spins from two independent sources, exactly as spin(drawA, outA) and
    // spin(drawB, outB) would play them; the windows are made together, which
    // lets the one fill the other's waits (FastReels::fillPair).
    void spinPair(FastDraw& drawA, Spin& outA, FastDraw& drawB, Spin& outB) const {
        reels_.fillPair(drawA, outA.window, drawB, outB.window);
        evaluate(outA);
        evaluate(outB);
    }

    // FastReels::kWide spins from as many sources side by side in one array,
    // exactly as spin() would play each (FastReels::fillWide); only where
    // FastReels::wideAvailable() is it faster.
    void spinWide(FastDraw* draws, Spin* out) const {
        // Made in place: a copy just before the evaluation reads it would make
        // the evaluation's loads wait for the copy's stores.
        ReelGenerator::ResultWindow* windows[FastReels::kWide];
        for (int k = 0; k < FastReels::kWide; ++k) windows[k] = &out[k].window;
        reels_.fillWide(draws, windows);
        for (int k = 0; k < FastReels::kWide; ++k) evaluate(out[k]);
    }

    // Evaluates `out.window` (already filled) into the rest of `out`.
    // Inlined where it is played, so a caller built for a wider instruction set evaluates with it too.
    __attribute__((always_inline)) void evaluate(Spin& out) const {
        const int* cells = out.window[0].data();
        // Where each symbol stands: of(s) is the set of cells (bit 3 reel + row)
        // showing s, so one shift answers "which rows of this reel show s or a
        // wild" for the line masks below.
        const CellSets sets(cells);
        // Numbers 0, 14 and 15 only ever fail to match, in the masks as in the
        // scan; anything larger or negative goes to the scan.
        if (!byMasks_ || sets.outside()) {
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
        // or a wild. Only the lines whose exact run pays for s become candidates
        // (most runs of two pay nothing), so the loop below sees few lines.
        // Lines led by a wild take their symbol from further along:
        // PayTable::evaluateLine scans those.
        uint64_t paying = 0, run3 = 0, run4 = 0, run5 = 0, wildLed = 0;
        const uint32_t wilds = sets.of(IconWild);
        for (int row = 0; row < 3; ++row) {
            const int s = cells[row];
            const uint64_t starting = linesOnRows_[0][1u << row];
            if (s == IconWild) {
                wildLed |= starting;
                continue;
            }
            if (s > 10) continue;  // a scatter or bonus never leads a paying run
            const uint32_t matching = sets.of(s) | wilds;
            const uint64_t r2 = starting & linesOnRows_[1][(matching >> 3) & 7u];
            const uint64_t r3 = r2 & linesOnRows_[2][(matching >> 6) & 7u];
            const uint64_t r4 = r3 & linesOnRows_[3][(matching >> 9) & 7u];
            const uint64_t r5 = r4 & linesOnRows_[4][(matching >> 12) & 7u];
            const uint64_t* pays = runPays_[s];
            paying |= ((r2 ^ r3) & pays[2]) | ((r3 ^ r4) & pays[3]) | ((r4 ^ r5) & pays[4]) | (r5 & pays[5]);
            run3 |= r3;
            run4 |= r4;
            run5 |= r5;
        }
        // In payline order, so that the multiples add up as the game adds them.
        for (uint64_t candidates = paying | wildLed; candidates; candidates &= candidates - 1) {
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
                win.number = s;
                win.run = run;
                win.scanned = run < 5 ? run + 1 : 5;
                win.multiple = pays_.lineMultiple(s, run);
            }
            out.lineWins.push_back({i, win});
            out.lineMultiple += win.multiple;
            ++out.paidLines;
        }

        const int scatters = cellCount(sets.of(IconScatter));
        out.scatterCount = scatters;
        out.freePlay = scatters >= 3;
        const uint32_t bonusCells = sets.of(IconBonus);
        // Unconditionally: a window shows a bonus symbol often enough that the
        // test would be a coin toss, and the rule itself rarely goes further.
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

    struct LineCells {
        uint8_t cell[5];  // column * 3 + row
    };
    // The active paylines, in file order.
    const std::vector<LineCells>& lines() const { return lineCells_; }

  private:
    // The fifteen cells of a window as sets of cells per symbol. With SSE2 the
    // cells are packed into sixteen bytes once and a set is one compare.
    class CellSets {
      public:
        explicit CellSets(const int* cells) {
#if defined(__SSE2__)
            // Signed saturation keeps every number outside 0 ... 15 outside it.
            const __m128i* at = reinterpret_cast<const __m128i*>(cells);
            const __m128i low = _mm_packs_epi32(_mm_loadu_si128(at), _mm_loadu_si128(at + 1));
            // Cells 11 ... 14 end the window; shifted down they give 12, 13, 14 and a 0.
            const __m128i last =
                _mm_srli_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(cells + 11)), 4);
            const __m128i high = _mm_packs_epi32(_mm_loadu_si128(at + 2), last);
            bytes_ = _mm_packs_epi16(low, high);
#else
            cells_ = cells;
#endif
        }

        bool outside() const {
#if defined(__SSE2__)
            const __m128i wide = _mm_and_si128(bytes_, _mm_set1_epi8(static_cast<char>(0xF0)));
            return _mm_movemask_epi8(_mm_cmpeq_epi8(wide, _mm_setzero_si128())) != 0xFFFF;
#else
            int seen = 0;
            for (int k = 0; k < 15; ++k) seen |= cells_[k];
            return seen & ~15;
#endif
        }

        // Bit 3 reel + row for the cells showing `symbol` (1 ... 15); for 0 bit 15
        // may be set too. Only for windows not outside().
        uint32_t of(int symbol) const {
#if defined(__SSE2__)
            return static_cast<uint32_t>(
                _mm_movemask_epi8(_mm_cmpeq_epi8(bytes_, _mm_set1_epi8(static_cast<char>(symbol)))));
#else
            uint32_t set = 0;
            for (int k = 0; k < 15; ++k) set |= static_cast<uint32_t>(cells_[k] == symbol) << k;
            return set;
#endif
        }

      private:
#if defined(__SSE2__)
        __m128i bytes_;
#else
        const int* cells_;
#endif
    };

    static int cellCount(uint32_t cells) {
        // Sixteen bits at most: pairs, nibbles, bytes.
        cells = cells - ((cells >> 1) & 0x5555u);
        cells = (cells & 0x3333u) + ((cells >> 2) & 0x3333u);
        cells = (cells + (cells >> 4)) & 0x0F0Fu;
        return static_cast<int>((cells + (cells >> 8)) & 0x1Fu);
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

    FastReels reels_;
    PayTable pays_;
    std::vector<LineCells> lineCells_;
    // [reel][set of rows]: bit i for active payline i when its cell on that reel
    // is one of those rows. Only when every payline runs left to right (cell k on
    // reel k) and there are at most 64 of them (byMasks_).
    uint64_t linesOnRows_[5][8] = {};
    // [symbol][run]: all ones when `run` symbols paying as `symbol` pay more than 0.
    uint64_t runPays_[16][6] = {};
    bool byMasks_ = false;
    bool middleReelBonus_ = false;
};
