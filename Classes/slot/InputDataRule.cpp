/*
 * Reads a machine's permitted line counts and bet steps into two lists and answers questions about
 * them. Both lists are filled in the order of the numbered keys, and the lookups return positions
 * in them. A missing file or section is reported and leaves the list concerned empty, so callers
 * must be ready for lists without entries.
 */
#include "slot/InputDataRule.h"

#include <algorithm>

#include "engine/base/Dictionary.h"
#include "engine/base/MessageBox.h"
#include "engine/base/Plist.h"
#include "slot/SlotResourcePath.h"
#include "slot/TableProblems.h"

InputDataRule* InputDataRule::create() {
    auto* rule = new InputDataRule();
    return engine::createAutoreleased(rule, rule->init());
}

InputDataRule* InputDataRule::createWithFile(const std::string& path) {
    auto* rule = new InputDataRule();
    return engine::createAutoreleased(rule, rule->initWithFile(path));
}

bool InputDataRule::init() {
    // The base name is needed because this class's own init hides the base overloads; no listener
    // is set.
    InputData::init(nullptr);
    InputRules("InputRules.plist");
    return true;
}

bool InputDataRule::initWithFile(const std::string& path) {
    InputData::init(nullptr);
    InputRulesWithPath(path);
    return true;
}

void InputDataRule::InputRules(const std::string& name) {
    InputRulesWithPath(SlotResourcePath::pathWithFileName(name));
}

void InputDataRule::InputRulesWithPath(const std::string& path) {
    linesSteps_.clear();
    betsSteps_.clear();
    const std::string file = TableProblems::fileName(path.empty() ? std::string("InputRules.plist") : path);
    engine::RefPtr<engine::Dictionary> table = path.empty() ? nullptr : engine::Plist::readDictionary(path);
    if (!table) TableProblems::report(file, "", "unreadable; no line counts and no bet steps");

    engine::Dictionary* lines = table ? table->dictionaryForKey("lines_item") : nullptr;
    if (!lines) {
        // Reported only when the file was read, as an unreadable one has already been reported
        // above.
        if (table) TableProblems::report(file, "lines_item", "missing; no line counts");
        engine::assertBox("jni/../../Classes/InputDataRule", "InputRules", 50);
    } else {
        // Keys are numbered from 1 and the section's size is the upper bound. With values 1, 2 and
        // 4 the size is 3, so number 3 is reported and number 4 is not reached.
        for (size_t i = 1; i <= lines->count(); ++i) {
            const std::string key = "lines_value" + std::to_string(i);
            if (!lines->hasKey(key)) {
                TableProblems::report(file, "lines_item." + key, "missing");
                continue;
            }
            linesSteps_.push_back(lines->intForKey(key));
        }
    }

    engine::Dictionary* bets = table ? table->dictionaryForKey("bets_item") : nullptr;
    if (!bets) {
        if (table) TableProblems::report(file, "bets_item", "missing; no bet steps");
        engine::assertBox("jni/../../Classes/InputDataRule", "InputRules", 70);
    } else {
        for (size_t i = 1; i <= bets->count(); ++i) {
            const std::string key = "bets_value" + std::to_string(i);
            if (!bets->hasKey(key)) {
                TableProblems::report(file, "bets_item." + key, "missing");
                continue;
            }
            betsSteps_.push_back(bets->floatForKey(key));
        }
    }
}

int InputDataRule::inspectorLines(int lines) const {
    auto it = std::find(linesSteps_.begin(), linesSteps_.end(), lines);
    // In the list 1, 5, 9 the value 5 gives 1, while 7 gives 3, which is past the end and must be
    // checked before it is used as an index.
    return static_cast<int>(it - linesSteps_.begin());
}

int InputDataRule::inspectorBets(float bets) const {
    auto it = std::find(betsSteps_.begin(), betsSteps_.end(), bets);
    return static_cast<int>(it - betsSteps_.begin());
}

int InputDataRule::leaveMaxBets(int level, int index) {
    // Level 17 gives 6 + 17 / 4 = 10 by whole-number division, so an index of 12 becomes 10.
    // Negative levels count as 0.
    const int limit = std::min(16, 6 + std::max(level, 0) / 4);
    return std::min(limit, index);
}

bool InputDataRule::inspectorAutoSetMaxLinesEnable(int lines, float balance) const {
    if (betsSteps_.empty()) return false;
    for (int k = lines; k >= 1; --k) {
        // With a smallest bet of 0.5 and a balance of 1.2, nine lines would need 4.5, but the loop
        // succeeds at k = 2, which needs 1.0. A line count below 1 never enters the loop and gives
        // false.
        if (balance >= static_cast<float>(k) * betsSteps_.front()) return true;
    }
    return false;
}
