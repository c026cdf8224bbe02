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
    // What one spin produced. `lineWins` holds one entry per active payline in
    // order, paying or not (number 0).
    struct Spin {
        ReelGenerator::ResultWindow window;
        std::vector<PayTable::LineWin> lineWins;
        float lineMultiple = 0.0f;  // the sum of the paying lines' multiples, in order, single precision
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
        out.lineWins.resize(lineCells_.size());
        out.lineMultiple = 0.0f;
        out.paidLines = 0;
        out.bonusCells = 0;
        for (size_t i = 0; i < lineCells_.size(); ++i) {
            const uint8_t* line = lineCells_[i].cell;
            const int symbols[5] = {cells[line[0]], cells[line[1]], cells[line[2]], cells[line[3]],
                                    cells[line[4]]};
            const PayTable::LineWin win = pays_.evaluateLine(symbols);
            out.lineWins[i] = win;
            if (win.number) {
                out.lineMultiple += win.multiple;
                ++out.paidLines;
            }
            if (!middleReelBonus_ && !out.bonusCells) {
                int bonus = 0;
                for (int n : symbols) bonus += n == IconBonus;
                if (bonus > 2) out.bonusCells = bonus;
            }
        }
        int scatters = 0;
        for (int k = 0; k < 15; ++k) scatters += cells[k] == IconScatter;
        out.scatterCount = scatters;
        out.freePlay = scatters >= 3;
        if (middleReelBonus_) {
            int perReel[3] = {0, 0, 0};
            for (int reel = 1; reel <= 3; ++reel) {
                for (int row = 0; row < 3; ++row) perReel[reel - 1] += cells[reel * 3 + row] == IconBonus;
            }
            if (perReel[0] && perReel[1] && perReel[2]) out.bonusCells = perReel[0] + perReel[1] + perReel[2];
        }
    }

  private:
    struct LineCells {
        uint8_t cell[5];  // column * 3 + row
    };

    ReelGenerator generator_;
    PayTable pays_;
    std::vector<LineCells> lineCells_;
    bool middleReelBonus_ = false;
};
