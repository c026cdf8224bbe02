/*
 * Turns frame steps into progress from 0 to 1 for timed actions, restarting the clock at each
 * start.
 */
#include "engine/actions/ActionInterval.h"

#include <algorithm>

namespace engine {

bool ActionInterval::initWithDuration(float duration) {
    duration_ = std::max(0.0f, duration);
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    elapsed_ = 0;
}

void ActionInterval::step(float dt) {
    elapsed_ += dt;
    // Zero durations finish here, before the division. Otherwise 0.5 s into 2 s gives
    // update(0.25).
    if (duration_ <= 0 || elapsed_ + kEpsilon >= duration_) {
        update(1.0f);
    } else {
        update(static_cast<float>(std::max(0.0, elapsed_ / duration_)));
    }
}

}  // namespace engine
