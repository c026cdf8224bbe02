#include "slot/SlotMachineModel.h"

void SlotMachineModel::configure(const Probability& probability, const LinesAllRules& rules, int lines) {
    generator_ = probability.getReelGenerator();
    pays_.configure(*probability.getIconManager());
    middleReelBonus_ = pays_.middleReelBonus();
    lineCells_.clear();
    for (size_t i = 0; i < rules.count(); ++i) {
        LinesRule* rule = rules.ruleAtIndex(i);
        if (rule->linesOfRules() > lines) continue;
        LineCells cells;
        for (int k = 1; k <= 5; ++k) {
            LinesElement* element = rule->indexOfLines(k);
            cells.cell[k - 1] = static_cast<uint8_t>(element->getColumn() * 3 + element->getRow());
        }
        lineCells_.push_back(cells);
    }
}
