/*
 * Blends a node's opacity linearly between the value read at the start and a fixed end value,
 * rounding each result to a byte.
 */
#include "engine/actions/FadeTo.h"

#include <cmath>

#include "engine/2d/Node.h"
#include "engine/2d/RoundToByte.h"

namespace engine {

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    auto* a = new FadeTo();
    return createAutoreleased(a, a->initWithDuration(duration, opacity));
}

bool FadeTo::initWithDuration(float duration, uint8_t opacity) {
    ActionInterval::initWithDuration(duration);
    to_ = opacity;
    return true;
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read at the start, not at creation, so a fade placed later in a sequence begins from
    // whatever opacity the node has by then.
    from_ = target->getOpacity();
}

void FadeTo::update(float t) {
    if (!target_) return;
    // The sum stays in float until the rounding: from 200 to 100 at t = 0.25 gives 175.
    float value = from_ + (static_cast<float>(to_) - from_) * t;
    // An overshooting ease may go below 0; only there is the library call kept.
    target_->setOpacity(value >= 0 ? roundToByte(value) : static_cast<uint8_t>(std::lround(value)));
}

}  // namespace engine
