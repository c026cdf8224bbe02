/*
 * Turns a node by a fixed amount, working from the angle saved at the start.
 */
#include "engine/actions/RotateBy.h"

#include "engine/2d/Node.h"

namespace engine {

RotateBy* RotateBy::create(float duration, float deltaAngle) {
    auto* a = new RotateBy();
    return createAutoreleased(a, a->initWithDuration(duration, deltaAngle));
}

bool RotateBy::initWithDuration(float duration, float deltaAngle) {
    ActionInterval::initWithDuration(duration);
    delta_ = deltaAngle;
    return true;
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
}

void RotateBy::update(float t) {
    // Computed from the saved angle, not the current one, so rounding does not pile up and turns
    // made by others are overwritten. From 30 by 90, t = 0.5 gives 75.
    if (target_) target_->setRotation(start_ + delta_ * t);
}

}  // namespace engine
