/*
 * Builds the list of paylines from a table of numbered entries, each with five cells and a line
 * value. An entry is checked completely before its rule is created, so a bad one is dropped whole
 * and the others are still loaded. Reading again replaces the earlier list, and a failed read
 * leaves it empty. The resulting order follows the key numbers, but a dropped entry moves the
 * later ones to a lower index.
 */
#include "slot/LinesAllRules.h"

#include "engine/base/Dictionary.h"
#include "engine/base/Geometry.h"
#include "engine/base/MessageBox.h"
#include "engine/base/Plist.h"
#include "slot/SlotResourcePath.h"
#include "slot/TableProblems.h"

LinesAllRules::LinesAllRules() : rules_(engine::RefPtr<engine::Array>::adopt(new engine::Array())) {}

LinesAllRules* LinesAllRules::create() {
    auto* rules = new LinesAllRules();
    return engine::createAutoreleased(rules, rules->init());
}

LinesAllRules* LinesAllRules::createWithFile(const std::string& path) {
    auto* rules = new LinesAllRules();
    return engine::createAutoreleased(rules, rules->initWithFile(path));
}

bool LinesAllRules::init() {
    allRules("LinesRules.plist");
    return true;
}

bool LinesAllRules::initWithFile(const std::string& path) {
    allRulesWithPath(path);
    return true;
}

void LinesAllRules::allRules(const std::string& name) {
    allRulesWithPath(SlotResourcePath::pathWithFileName(name));
}

void LinesAllRules::allRulesWithPath(const std::string& path) {
    rules_->removeAllObjects();
    const std::string file = TableProblems::fileName(path.empty() ? std::string("LinesRules.plist") : path);
    engine::RefPtr<engine::Dictionary> table = path.empty() ? nullptr : engine::Plist::readDictionary(path);
    if (!table) {
        TableProblems::report(file, "", "unreadable; the machine has no paylines");
        engine::assertBox("jni/../../Classes/LinesAllRules", "allRules", 37);
        return;
    }
    const size_t entries = table->count();
    // The table's size bounds the numbering. A number without an entry is passed over without a
    // report, so a payline numbered above the size is not read.
    for (size_t i = 1; i <= entries; ++i) {
        const std::string key = "lines_rule" + std::to_string(i);
        engine::Dictionary* entry = table->dictionaryForKey(key);
        if (!entry) continue;
        LinesElement* cells[5] = {};
        bool valid = true;
        // The valid flag ends the loop at the first bad cell, so one payline yields at most one
        // cell report.
        for (int k = 1; k <= 5 && valid; ++k) {
            const std::string cellKey = "rule_element" + std::to_string(k);
            bool ok = false;
            // The text {2,3} means row 2, column 3. The cell is created with the column first, so
            // the two change places between file and object. Casting to int cuts off any fraction.
            engine::Point p = engine::pointFromString(entry->textForKey(cellKey), &ok);
            // The point is written {row,column}.
            const int row = static_cast<int>(p.x);
            const int column = static_cast<int>(p.y);
            if (!ok || row < 0 || row > 2 || column < 0 || column > 4) {
                TableProblems::report(file, key + "." + cellKey,
                                      ok ? "cell outside the window; payline left out"
                                         : "missing or not a {row,column} point; payline left out");
                valid = false;
                break;
            }
            cells[k - 1] = LinesElement::create(column, row);
        }
        // Past this point all five cells have been filled, so the rule is not built from null
        // cells.
        if (!valid) continue;
        if (!entry->hasKey("lines_value")) {
            TableProblems::report(file, key + ".lines_value", "missing; payline left out");
            continue;
        }
        rules_->addObject(LinesRule::create(entry->intForKey("lines_value"), cells));
    }
    // Also reached when entries exist but each was dropped, in which case this report follows the
    // single ones.
    if (rules_->empty()) TableProblems::report(file, "", "holds no payline");
}
