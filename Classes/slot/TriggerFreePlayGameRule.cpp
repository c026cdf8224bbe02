/*
 * Counts the scatters cell by cell and, from three on, appends one result holding all of their
 * cells, the count and the scatter multiple. That result has no payline, so it is created with a
 * null rule. Earlier entries in results stay, and below three nothing is added.
 */
#include "slot/TriggerFreePlayGameRule.h"

#include "slot/ResultElement.h"

TriggerFreePlayGameRule* TriggerFreePlayGameRule::create() {
    auto* rule = new TriggerFreePlayGameRule();
    return engine::createAutoreleased(rule, rule->init());
}

bool TriggerFreePlayGameRule::init() {
    triggered_ = false;
    return GameResultRule::init();
}

bool TriggerFreePlayGameRule::checkIsTriggerFreePlayGame(engine::Array& results) {
    ResultElement* result = ResultElement::create(nullptr, IconScatter);
    int count = 0;
    for (int column = 0; column < reels_; ++column) {
        for (int row = 0; row < rows_; ++row) {
            if (symbolAt(column, row) != IconScatter) continue;
            result->addCell(LinesElement::create(column, row, IconScatter));
            ++count;
        }
    }
    triggered_ = count >= 3;
    if (!triggered_) return false;
    result->setCount(count);
    result->setMultiple(pays().scatterMultiple(count));
    results.addObject(result);
    return true;
}
