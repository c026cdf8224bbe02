/*
 * Makes an absolute turn out of the relative one by working out the delta when the action starts.
 */
#include "engine/actions/RotateTo.h"

#include "engine/2d/Node.h"

namespace engine {

RotateTo* RotateTo::create(float duration, float angle) {
    auto* a = new RotateTo();
    a->end_ = angle;
    return createAutoreleased(a, a->initWithDuration(duration, 0));
}

void RotateTo::startWithTarget(Node* target) {
    RotateBy::startWithTarget(target);
    // The base call must come first, because it saves the angle used here.
    delta_ = end_ - start_;
}

}  // namespace engine
