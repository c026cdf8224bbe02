#pragma once

#include "slot/GameResultRule.h"

// Line wins: every active payline scanned from the first reel, paying as its
// symbol run or, when that pays less, as the best symbol for its leading wilds.
class TriggerWinGameRule : public GameResultRule {
  public:
    static TriggerWinGameRule* create();
    using GameResultRule::init;
    void reslutArrayForWinGame(engine::Array& results) override;
    // The best symbol and whole-number value for a line led by `count` wilds;
    // symbol 0 and value 0 when nothing pays.
    void findMaxMultipleWithWildAppearNum(int count, IconNumber& icon, int& value) const;

    TriggerWinGameRule() = default;
};
