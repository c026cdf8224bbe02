/*
 * Keeps the total bet equal to lines times bet and tells the listener about each value that really
 * changes, with a change of lines or bet also clearing the shown win.
 */
#include "slot/InputData.h"

#include "slot/UserInterfaceDelegate.h"

InputData* InputData::create() {
    return create(nullptr);
}

InputData* InputData::create(UserInterfaceDelegate* listener) {
    auto* data = new InputData();
    return engine::createAutoreleased(data, data->init(listener));
}

bool InputData::init(UserInterfaceDelegate* listener) {
    changeListener_ = listener;
    return true;
}

void InputData::setLines(int lines) {
    if (lines == lines_) return;
    lines_ = lines;
    // Going from 9 to 20 lines at 0.5 raises the total from 4.5 to 10. The listener hears of the
    // total, then the win, and last the lines, when all values agree again.
    setTotalBets(static_cast<float>(lines_) * bets_);
    resetWins();
    if (changeListener_) changeListener_->linesChanged();
}

void InputData::setBets(float bets) {
    if (bets == bets_) return;
    bets_ = bets;
    setTotalBets(static_cast<float>(lines_) * bets_);
    resetWins();
    if (changeListener_) changeListener_->betsChanged();
}

void InputData::setTotalBets(float totalBets) {
    if (totalBets == totalBets_) return;
    totalBets_ = totalBets;
    if (changeListener_) changeListener_->totalBetsChanged();
}

void InputData::setWins(float wins) {
    if (wins == wins_) return;
    wins_ = wins;
    if (changeListener_) changeListener_->winsChanged();
}
