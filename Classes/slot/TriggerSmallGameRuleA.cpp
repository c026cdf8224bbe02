/*
 * Looks along the active paylines in order for the first with more than two bonus symbols and
 * makes it the only result. The symbols come from the window through symbolAt and are written into
 * the payline's cells. The check does not clear triggered_ itself, so init must run before each
 * window.
 */
#include "slot/TriggerSmallGameRuleA.h"

#include "slot/LinesRule.h"
#include "slot/ResultElement.h"

TriggerSmallGameRuleA* TriggerSmallGameRuleA::create() {
    auto* rule = new TriggerSmallGameRuleA();
    return engine::createAutoreleased(rule, rule->init());
}

bool TriggerSmallGameRuleA::checkIsTriggerSmallGame(engine::Array& results) {
    results.removeAllObjects();
    if (!activeLines_) return false;
    for (engine::Ref* item : *activeLines_) {
        auto* rule = dynamic_cast<LinesRule*>(item);
        if (!rule) continue;
        ResultElement* result = ResultElement::create(rule, IconBonus);
        counter_ = 0;
        for (int k = 1; k <= 5; ++k) {
            LinesElement* cell = rule->indexOfLines(k);
            const IconNumber n = symbolAt(cell->getColumn(), cell->getRow());
            cell->setNumber(n);
            if (n != IconBonus) continue;
            result->addCell(cell);
            // The loop goes on after the third bonus, so a line with four of them yields four
            // cells.
            if (++counter_ > 2) triggered_ = true;
        }
        if (triggered_) {
            results.addObject(result);
            break;
        }
    }
    return triggered_;
}
