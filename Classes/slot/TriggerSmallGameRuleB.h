#pragma once

#include "slot/TriggerSmallGameRule.h"

// The bonus of the middle reels: at least one bonus symbol on each of reels 2,
// 3 and 4, whatever the paylines.
class TriggerSmallGameRuleB : public TriggerSmallGameRule {
  public:
    static TriggerSmallGameRuleB* create();
    bool checkIsTriggerSmallGame(engine::Array& results) override;

    TriggerSmallGameRuleB() = default;
};
