/*
 * Plays one inner action several times within a single duration, restarting the same object for
 * each round. A counter of finished rounds tells update where in the inner action the time falls,
 * and a flag tells stop whether a round is still open.
 */
#include "engine/actions/Repeat.h"

namespace engine {

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    auto* r = new Repeat();
    if (action) {
        // Held for this object's lifetime and released in the destructor, also when zero times
        // makes creation fail.
        action->retain();
        r->inner_ = action;
        r->times_ = times;
        r->initWithDuration(action->getDuration() * static_cast<float>(times));
    }
    return createAutoreleased(r, action != nullptr && times > 0);
}

Repeat::~Repeat() {
    if (inner_) inner_->release();
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    completed_ = 0;
    inner_->startWithTarget(target);
    innerRunning_ = true;
}

void Repeat::update(float t) {
    const double now = static_cast<double>(t) * duration_;
    const double d = inner_->getDuration();
    // One large step can finish several rounds: with 3 rounds of 1 second, t = 0.8 is 2.4 seconds,
    // so two rounds end here and the third is then updated to 0.4. At t = 1 the rounds left are
    // finished whatever the rounding.
    while (completed_ < times_ && (t >= 1.0f || now + kEpsilon >= (completed_ + 1) * d)) {
        inner_->update(1.0f);
        inner_->stop();
        innerRunning_ = false;
        ++completed_;
        // The inner action's own callbacks may have cleared the target, so it is tested again
        // before a restart.
        if (completed_ < times_ && target_) {
            inner_->startWithTarget(target_);
            innerRunning_ = true;
        }
    }
    if (completed_ < times_ && d > 0) inner_->update(static_cast<float>((now - completed_ * d) / d));
}

void Repeat::stop() {
    // A round that update has already ended must not be stopped twice.
    if (innerRunning_) inner_->stop();
    innerRunning_ = false;
    ActionInterval::stop();
}

}  // namespace engine
