/*
 * Copies a machine's reel generator, pays and active paylines into plain members, replacing those
 * of an earlier call, so it must run before spins are evaluated.
 */
#include "slot/SlotMachineModel.h"

void SlotMachineModel::configure(const Probability& probability, const LinesAllRules& rules, int lines) {
    generator_ = probability.getReelGenerator();
    pays_.configure(*probability.getIconManager());
    middleReelBonus_ = pays_.middleReelBonus();
    lineCells_.clear();
    for (uint64_t& mask : linesByPair_) mask = 0;
    for (size_t i = 0; i < rules.count(); ++i) {
        LinesRule* rule = rules.ruleAtIndex(i);
        if (rule->linesOfRules() > lines) continue;
        LineCells cells;
        for (int k = 1; k <= 5; ++k) {
            LinesElement* element = rule->indexOfLines(k);
            cells.cell[k - 1] = static_cast<uint8_t>(element->getColumn() * 3 + element->getRow());
        }
        const size_t index = lineCells_.size();
        lineCells_.push_back(cells);
        // Later lines stay in lineCells_ but get no mask bit, since shifting a 64-bit one by 64 or
        // more is undefined.
        if (index >= 64) continue;
        const int first = cells.cell[0];
        const int second = cells.cell[1];
        const bool leftToRight = first < 3 && second >= 3 && second < 6;
        for (int pair = 0; pair < 9; ++pair) {
            // Pair is first * 3 + second - 3: cells 1 and 5 set only pair 5. A line not starting
            // on reels 1 and 2 in order enters all nine masks, so no pair excludes it.
            if (!leftToRight || (pair / 3 == first && 3 + pair % 3 == second))
                linesByPair_[pair] |= 1ull << index;
        }
    }
}
