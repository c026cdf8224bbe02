/*
 * Clears the trigger state on both ways of initialising; the window version then sets a grid of 5
 * by 3.
 */
#include "slot/TriggerSmallGameRule.h"

bool TriggerSmallGameRule::init() {
    triggered_ = false;
    counter_ = 0;
    return GameResultRule::init();
}

bool TriggerSmallGameRule::init(engine::Array* window, engine::Array* activeLines) {
    triggered_ = false;
    counter_ = 0;
    GameResultRule::init(window, activeLines);
    reels_ = 5;
    rows_ = 3;
    return true;
}
