/*
 * Reaches a fixed point through the relative move of the base class, whose update does the work.
 */
#include "engine/actions/MoveTo.h"

#include "engine/2d/Node.h"

namespace engine {

MoveTo* MoveTo::create(float duration, const Point& position) {
    auto* a = new MoveTo();
    a->end_ = position;
    return createAutoreleased(a, a->initWithDuration(duration, Point()));
}

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    // Replaces the empty delta given at creation, since the distance is known only once the node
    // is.
    delta_ = end_ - target->getPosition();
}

}  // namespace engine
