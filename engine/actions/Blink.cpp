/*
 * Derives a node's visibility from normalized time alone, and puts back the visibility saved at
 * the start both when time reaches 1 and when the action is stopped early.
 */
#include "engine/actions/Blink.h"

#include <cmath>

#include "engine/2d/Node.h"

namespace engine {

Blink* Blink::create(float duration, unsigned times) {
    auto* a = new Blink();
    // Zero would make update divide by zero.
    a->times_ = times == 0 ? 1 : times;
    return createAutoreleased(a, a->initWithDuration(duration));
}

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    originalVisible_ = target->isVisible();
}

void Blink::update(float t) {
    if (!target_) return;
    if (t >= 1.0f) {
        target_->setVisible(originalVisible_);
        return;
    }
    float slice = 1.0f / static_cast<float>(times_);
    float m = std::fmod(t, slice);
    // With 2 blinks a slice is 0.5: t = 0.6 leaves 0.1, below 0.25, so hidden; t = 0.8 leaves 0.3,
    // so shown.
    target_->setVisible(m > slice / 2);
}

void Blink::stop() {
    if (target_) target_->setVisible(originalVisible_);
    ActionInterval::stop();
}

}  // namespace engine
