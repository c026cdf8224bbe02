/*
 * Drives an inner action by stepping it directly and restarts it each time it is done. It has no
 * duration of its own and never reports being done, so it runs until something stops or removes
 * it.
 */
#include "engine/actions/RepeatForever.h"

namespace engine {

RepeatForever* RepeatForever::create(ActionInterval* action) {
    auto* r = new RepeatForever();
    if (action) {
        action->retain();
        r->inner_ = action;
    }
    return createAutoreleased(r, action != nullptr);
}

RepeatForever::~RepeatForever() {
    if (inner_) inner_->release();
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatForever::step(float dt) {
    inner_->step(dt);
    // The step may have run a callback that took this action off its node; without a target there
    // is nothing to restart on.
    if (inner_->isDone() && target_) {
        // Taken before the restart, as it belongs to the round just ended: a 1 second round at 1.2
        // seconds hands 0.2 to the next.
        double over = inner_->getElapsed() - inner_->getDuration();
        inner_->stop();
        inner_->startWithTarget(target_);
        // A zero-length round would spin here forever; it simply waits for the next frame.
        if (over > 0 && inner_->getDuration() > 0) inner_->step(static_cast<float>(over));
    }
}

void RepeatForever::stop() {
    inner_->stop();
    Action::stop();
}

}  // namespace engine
