/*
 * Moves a node along a straight line while keeping position changes made by others between two
 * updates, by comparing where the node is with where the last update left it.
 */
#include "engine/actions/MoveBy.h"

#include "engine/2d/Node.h"

namespace engine {

MoveBy* MoveBy::create(float duration, const Point& delta) {
    auto* a = new MoveBy();
    return createAutoreleased(a, a->initWithDuration(duration, delta));
}

bool MoveBy::initWithDuration(float duration, const Point& delta) {
    ActionInterval::initWithDuration(duration);
    delta_ = delta;
    return true;
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Both begin equal, so the first update sees only moves made after the start.
    start_ = previous_ = target->getPosition();
}

void MoveBy::update(float t) {
    if (!target_) return;
    Point current = target_->getPosition();
    Point moved = current - previous_;
    // With start 0 and delta 100, t = 0.5 puts the node at 50. If something pushes it to 60, the
    // start shifts by 10 and t = 1 ends at 110.
    start_ = start_ + moved;
    Point next = start_ + delta_ * t;
    target_->setPosition(next);
    previous_ = next;
}

}  // namespace engine
