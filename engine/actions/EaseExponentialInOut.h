#pragma once

#include <cmath>

#include "engine/actions/ActionEase.h"

namespace engine {

// Exponential ease in and out: slow start, fast middle, slow end; exact at 0 and 1.
class EaseExponentialInOut : public ActionEase {
  public:
    static EaseExponentialInOut* create(ActionInterval* action) {
        auto* e = new EaseExponentialInOut();
        return createAutoreleased(e, e->initWithAction(action));
    }
    float ease(float t) const override {
        if (t <= 0.0f) return 0.0f;
        if (t >= 1.0f) return 1.0f;
        float u = t * 2.0f;
        if (u < 1.0f) return 0.5f * std::pow(2.0f, 10.0f * (u - 1.0f));
        return 0.5f * (2.0f - std::pow(2.0f, -10.0f * (u - 1.0f)));
    }
};

}  // namespace engine
