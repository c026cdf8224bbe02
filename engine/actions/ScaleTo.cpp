/*
 * Blends the two scale axes separately, from the values read at the start to the ones given at
 * creation.
 */
#include "engine/actions/ScaleTo.h"

#include "engine/2d/Node.h"

namespace engine {

ScaleTo* ScaleTo::create(float duration, float sx, float sy) {
    auto* a = new ScaleTo();
    return createAutoreleased(a, a->initWithDuration(duration, sx, sy));
}

bool ScaleTo::initWithDuration(float duration, float sx, float sy) {
    ActionInterval::initWithDuration(duration);
    endX_ = sx;
    endY_ = sy;
    return true;
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
    // Fixed for the whole run, so update needs only the start and the delta: from 1 to 3 the delta
    // is 2, and t = 0.25 gives 1.5.
    deltaX_ = endX_ - startX_;
    deltaY_ = endY_ - startY_;
}

void ScaleTo::update(float t) {
    if (target_) target_->setScale(startX_ + deltaX_ * t, startY_ + deltaY_ * t);
}

}  // namespace engine
