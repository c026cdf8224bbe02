/*
 * Selects the paylines in play from the full set of rules. A successful init must come first,
 * because addLinesRules dereferences the stored set without a check.
 */
#include "slot/LinesRulesData.h"

LinesRulesData::LinesRulesData() : active_(engine::RefPtr<engine::Array>::adopt(new engine::Array())) {}

LinesRulesData* LinesRulesData::create() {
    auto* data = new LinesRulesData();
    return engine::createAutoreleased(data, data->init());
}

LinesRulesData* LinesRulesData::createWithRules(LinesAllRules* rules) {
    auto* data = new LinesRulesData();
    return engine::createAutoreleased(data, data->initWithRules(rules));
}

bool LinesRulesData::init() {
    return initWithRules(LinesAllRules::create());
}

bool LinesRulesData::initWithRules(LinesAllRules* rules) {
    if (!rules) return false;
    allRules_ = rules;
    // The old selection came from the previous rule set, so it is dropped.
    active_->removeAllObjects();
    return true;
}

// Each call rebuilds the selection, so a lower count also removes lines: 20 then 9 leaves those
// numbered up to 9.
void LinesRulesData::addLinesRules(int lines) {
    active_->removeAllObjects();
    for (engine::Ref* item : *allRules_->getAllRules()) {
        auto* rule = static_cast<LinesRule*>(item);
        if (rule->linesOfRules() <= lines) active_->addObject(rule);
    }
}
