/*
 * Collects the bonus cells of the three middle reels into one result, kept only if each of those
 * reels has one. Two on reel 2 and one on reel 3 but none on reel 4 leave results empty.
 */
#include "slot/TriggerSmallGameRuleB.h"

#include "slot/ResultElement.h"

TriggerSmallGameRuleB* TriggerSmallGameRuleB::create() {
    auto* rule = new TriggerSmallGameRuleB();
    return engine::createAutoreleased(rule, rule->init());
}

bool TriggerSmallGameRuleB::checkIsTriggerSmallGame(engine::Array& results) {
    results.removeAllObjects();
    ResultElement* result = ResultElement::create(nullptr, IconBonus);
    bool reelHasBonus[3] = {false, false, false};
    // Columns count from 0, so 1 to 3 are reels 2 to 4.
    for (int column = 1; column <= 3; ++column) {
        for (int row = 0; row < rows_; ++row) {
            if (symbolAt(column, row) != IconBonus) continue;
            result->addCell(LinesElement::create(column, row, IconBonus));
            reelHasBonus[column - 1] = true;
        }
    }
    triggered_ = reelHasBonus[0] && reelHasBonus[1] && reelHasBonus[2];
    if (triggered_) results.addObject(result);
    return triggered_;
}
