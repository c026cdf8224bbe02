/*
 * Turns factors into scale deltas when the action starts and leaves the blending to the base
 * class's update.
 */
#include "engine/actions/ScaleBy.h"

#include "engine/2d/Node.h"

namespace engine {

ScaleBy* ScaleBy::create(float duration, float fx, float fy) {
    auto* a = new ScaleBy();
    a->factorX_ = fx;
    a->factorY_ = fy;
    return createAutoreleased(a, a->initWithDuration(duration, fx, fy));
}

void ScaleBy::startWithTarget(Node* target) {
    // Skips the start of ScaleTo, which would take the factors for final scales.
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
    // A scale of 2 with factor 3 gets a delta of 4 and ends at 6.
    deltaX_ = startX_ * factorX_ - startX_;
    deltaY_ = startY_ * factorY_ - startY_;
}

}  // namespace engine
