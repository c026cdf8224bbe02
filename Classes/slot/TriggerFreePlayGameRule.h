#pragma once

#include "slot/GameResultRule.h"

// Free play: three or more scatters anywhere in the window, paylines or not.
class TriggerFreePlayGameRule : public GameResultRule {
  public:
    static TriggerFreePlayGameRule* create();
    bool init() override;
    using GameResultRule::init;
    bool checkIsTriggerFreePlayGame(engine::Array& results) override;
    bool isTriggered() const { return triggered_; }

    TriggerFreePlayGameRule() = default;

  private:
    bool triggered_ = false;
};
