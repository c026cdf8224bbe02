#pragma once

#include <cstdint>

#include "slot/IconManager.h"

// The pays of a machine's score table on plain values, and the scan of one
// payline: the one implementation that both the game's result rules and the
// simulator run.
//
// A multiplier text missing for a count that occurs (a list shorter than the
// counts it must cover) pays 0; the scatter falls back to 2.0 instead.
class PayTable {
  public:
    // What one payline pays. `number` 0: nothing. The cells to light are the
    // first `run` cells of the payline, or with `wildCells` its first `lead` cells.
    struct LineWin {
        int number = 0;
        int run = 0;
        int lead = 0;
        int scanned = 0;
        float multiple = 0.0f;
        bool wildCells = false;
    };

    PayTable();
    void configure(const IconManager& icons);

    // The line multiplier of `run` symbols paying as `symbol` (0 when it does not pay).
    float lineMultiple(int symbol, int run) const {
        return symbol >= 0 && symbol <= 13 && run >= 0 && run <= 5 ? lineMultiple_[symbol][run] : 0.0f;
    }
    // The best symbol for a line led by `lead` wilds: the first in the order wild,
    // scatter, bonus, 1 ... 10 with the largest value above 0; symbol 0 when none.
    int wildSymbol(int lead) const { return lead >= 1 && lead <= 5 ? wildSymbol_[lead] : 0; }
    int wildValue(int lead) const { return lead >= 1 && lead <= 5 ? wildValue_[lead] : 0; }
    // Element count - 1 of the scatter's list, or 2.0 when the list is shorter than `count`.
    float scatterMultiple(int count) const;
    bool middleReelBonus() const { return middleReelBonus_; }

    // Walks the five symbols of a payline from the first reel and decides its pay.
    LineWin evaluateLine(const int symbols[5]) const {
        int reference = symbols[0];
        int run = 1;
        int lead = reference == IconWild ? 1 : 0;
        int scanned = 1;
        for (int k = 1; k < 5; ++k) {
            const int n = symbols[k];
            scanned = k + 1;
            if (reference == IconWild) {
                if (n == IconWild) {
                    ++lead;
                } else {
                    reference = n;
                }
            }
            const bool match =
                (n == reference || n == IconWild) && reference != IconScatter && reference != IconBonus;
            if (!match) break;
            if (++run == 5) break;
        }
        LineWin win;
        win.run = run;
        win.lead = lead;
        win.scanned = scanned;
        const float line = lineMultiple(reference, run);
        const int wildSymbol = this->wildSymbol(lead);
        const float wild = static_cast<float>(this->wildValue(lead));
        if (line > 0.0f && !(wild > line) && run >= 2) {
            win.number = reference;
            win.multiple = line;
        } else if (wildSymbol != 0 && wild > line) {
            win.number = wildSymbol;
            win.multiple = wild;
            win.wildCells = true;
        }
        return win;
    }

  private:
    float lineMultiple_[14][6];
    int wildSymbol_[6];
    int wildValue_[6];
    float scatterMultiple_[16];
    int scatterListSize_ = 0;
    bool middleReelBonus_ = false;
};
