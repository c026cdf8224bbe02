#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

// Does nothing for its duration: the pause inside a sequence.
class DelayTime : public ActionInterval {
  public:
    static DelayTime* create(float duration) {
        auto* a = new DelayTime();
        return createAutoreleased(a, a->initWithDuration(duration));
    }
    void update(float) override {}
};

}  // namespace engine
