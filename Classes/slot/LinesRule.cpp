/*
 * Builds a payline from five cells and its number.
 */
#include "slot/LinesRule.h"

LinesRule* LinesRule::create(int linesValue, LinesElement* const cells[5]) {
    auto* rule = new LinesRule();
    return engine::createAutoreleased(rule, rule->init(linesValue, cells));
}

bool LinesRule::init(int linesValue, LinesElement* const cells[5]) {
    // All five cells are checked before one is stored, so a failed init leaves the rule as it was.
    for (int i = 0; i < 5; ++i) {
        if (!cells[i]) return false;
    }
    for (int i = 0; i < 5; ++i) cells_[i] = cells[i];
    linesValue_ = linesValue;
    return true;
}

LinesRule::LinesRule(const LinesRule& other) : engine::Ref(), linesValue_(other.linesValue_) {
    for (int i = 0; i < 5; ++i) cells_[i] = other.cells_[i];
}
