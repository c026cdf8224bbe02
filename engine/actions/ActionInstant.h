#pragma once

#include "engine/actions/FiniteTimeAction.h"

namespace engine {

// Happens once, at the first step after it starts (or when a sequence reaches it).
class ActionInstant : public FiniteTimeAction {
  public:
    void step(float) override { update(1.0f); }
    bool isDone() const override { return true; }
};

}  // namespace engine
