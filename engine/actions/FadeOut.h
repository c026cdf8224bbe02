#pragma once

#include "engine/actions/FadeTo.h"

namespace engine {

// Fades to fully transparent from the current opacity.
class FadeOut : public FadeTo {
  public:
    static FadeOut* create(float duration) {
        auto* a = new FadeOut();
        return createAutoreleased(a, a->initWithDuration(duration, 0));
    }
};

}  // namespace engine
