/*
 * Holds the trigger flag that a derived rule sets while checking a window.
 */
#pragma once

#include "slot/GameResultRule.h"

// Base of the two bonus-game triggers.
class TriggerSmallGameRule : public GameResultRule {
  public:
    bool init() override;
    bool init(engine::Array* window, engine::Array* activeLines) override;
    bool isTriggered() const { return triggered_; }

  protected:
    TriggerSmallGameRule() = default;

    bool triggered_ = false;
    // Bonus symbols found so far on the payline being checked.
    int counter_ = 0;
};
