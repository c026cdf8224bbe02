/*
 * Gives derived rules checked access to symbols and pays, so that a missing window, a cell of the
 * wrong type or an unset pay table yields IconNone or a default table instead of a null pointer.
 */
#include "slot/GameResultRule.h"

#include "slot/IconObject.h"

GameResultRule* GameResultRule::create() {
    auto* rule = new GameResultRule();
    return engine::createAutoreleased(rule, rule->init());
}

bool GameResultRule::init() {
    window_ = nullptr;
    activeLines_ = nullptr;
    reels_ = 5;
    rows_ = 3;
    return true;
}

bool GameResultRule::init(engine::Array* window, engine::Array* activeLines) {
    // payTable_ is not touched here, so the pays may be set before or after this call.
    window_ = window;
    activeLines_ = activeLines;
    reels_ = 5;
    rows_ = 3;
    return true;
}

bool GameResultRule::checkIsTriggerFreePlayGame(engine::Array&) {
    return false;
}

bool GameResultRule::checkIsTriggerSmallGame(engine::Array&) {
    return false;
}

void GameResultRule::reslutArrayForWinGame(engine::Array&) {}

IconNumber GameResultRule::symbolAt(int column, int row) const {
    if (!window_ || column < 0 || row < 0 || column >= reels_ || row >= rows_) return IconNone;
    auto* cells = dynamic_cast<engine::Array*>(window_->objectAtIndex(column));
    if (!cells) return IconNone;
    auto* icon = dynamic_cast<IconObject*>(cells->objectAtIndex(row));
    return icon ? icon->getNumber() : IconNone;
}

const PayTable& GameResultRule::pays() const {
    // One default table serves all rules without pays; being static, it outlives the call that
    // returns a reference to it.
    static const PayTable nothingPays;
    return payTable_ ? *payTable_ : nothingPays;
}
