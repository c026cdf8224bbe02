#pragma once

#include "engine/actions/FadeTo.h"

namespace engine {

// Fades to fully opaque from the current opacity.
class FadeIn : public FadeTo {
  public:
    static FadeIn* create(float duration) {
        auto* a = new FadeIn();
        return createAutoreleased(a, a->initWithDuration(duration, 255));
    }
};

}  // namespace engine
