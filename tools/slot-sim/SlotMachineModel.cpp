/*
 * Builds the lookup tables that evaluate() reads for one machine and line count: an all-ones or
 * zero mask per symbol and run, and per reel the paylines crossing each set of rows.
 */
#include "slot-sim/SlotMachineModel.h"

void SlotMachineModel::configure(const Probability& probability, const LinesAllRules& rules, int lines) {
    reels_.configure(probability.getReelGenerator());
    pays_.configure(*probability.getIconManager());
    middleReelBonus_ = pays_.middleReelBonus();
    for (int symbol = 0; symbol < 16; ++symbol) {
        for (int run = 0; run <= 5; ++run)
            runPays_[symbol][run] = pays_.lineMultiple(symbol, run) > 0.0f ? ~0ull : 0;
    }
    // The masks below are OR-ed in, so bits left from an earlier configure() must go first.
    lineCells_.clear();
    for (auto& reel : linesOnRows_) {
        for (uint64_t& mask : reel) mask = 0;
    }
    byMasks_ = true;
    for (size_t i = 0; i < rules.count(); ++i) {
        LinesRule* rule = rules.ruleAtIndex(i);
        if (rule->linesOfRules() > lines) continue;
        LineCells cells;
        bool leftToRight = true;
        for (int k = 1; k <= 5; ++k) {
            LinesElement* element = rule->indexOfLines(k);
            // Column 2, row 1 gives cell 7.
            cells.cell[k - 1] = static_cast<uint8_t>(element->getColumn() * 3 + element->getRow());
            leftToRight = leftToRight && element->getColumn() == k - 1 && element->getRow() >= 0 &&
                          element->getRow() < 3;
        }
        const size_t index = lineCells_.size();
        lineCells_.push_back(cells);
        // One such line sends every window to evaluateByScan(), which still needs its cells;
        // skipping it here keeps both shifts below in range.
        if (!leftToRight || index >= 64) {
            byMasks_ = false;
            continue;
        }
        for (int reel = 0; reel < 5; ++reel) {
            const int row = cells.cell[reel] - 3 * reel;
            // Row 1 enters sets 2, 3, 6 and 7.
            for (unsigned set = 0; set < 8; ++set) {
                if (set & (1u << row)) linesOnRows_[reel][set] |= 1ull << index;
            }
        }
    }
}
