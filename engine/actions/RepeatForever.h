#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

// Runs an action again and again; time left over at the end of one round goes
// into the next, so the rounds do not drift against the clock.
class RepeatForever : public Action {
  public:
    static RepeatForever* create(ActionInterval* action);
    ~RepeatForever() override;

    void startWithTarget(Node* target) override;
    void step(float dt) override;
    void update(float) override {}
    bool isDone() const override { return false; }
    void stop() override;

  private:
    ActionInterval* inner_ = nullptr;
};

}  // namespace engine
