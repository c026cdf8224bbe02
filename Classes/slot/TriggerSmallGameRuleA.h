#pragma once

#include "slot/TriggerSmallGameRule.h"

// The bonus of the paylines: three or more bonus symbols anywhere on one active
// payline (not necessarily adjacent). The first such payline is the result.
class TriggerSmallGameRuleA : public TriggerSmallGameRule {
  public:
    static TriggerSmallGameRuleA* create();
    bool checkIsTriggerSmallGame(engine::Array& results) override;

    TriggerSmallGameRuleA() = default;
};
