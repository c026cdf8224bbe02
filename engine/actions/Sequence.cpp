/*
 * Plays a list of actions in order under one duration. Each step stores the time at which it ends,
 * and update walks on from the running step, finishing those whose end has passed and starting the
 * next, until it meets one that is still under way. Only one step is open at a time, and stop
 * closes just that one.
 */
#include "engine/actions/Sequence.h"

#include <cstdarg>

namespace engine {

Sequence* Sequence::create(FiniteTimeAction* first, ...) {
    std::vector<FiniteTimeAction*> list;
    va_list args;
    va_start(args, first);
    // The first null ends the list, so a null in the middle drops everything after it.
    for (FiniteTimeAction* a = first; a; a = va_arg(args, FiniteTimeAction*)) list.push_back(a);
    va_end(args);
    return createWithActions(list);
}

Sequence* Sequence::createWithActions(const std::vector<FiniteTimeAction*>& actions) {
    auto* s = new Sequence();
    return createAutoreleased(s, s->initWithActions(actions));
}

bool Sequence::initWithActions(const std::vector<FiniteTimeAction*>& actions) {
    steps_.reserve(actions.size());
    double total = 0;
    for (FiniteTimeAction* a : actions) {
        // Nulls in a vector are skipped rather than ending the list.
        if (!a) continue;
        a->retain();
        total += a->getDuration();
        // Ends are running totals: durations 1, 0 and 2 give ends 1, 1 and 3.
        steps_.push_back({a, total});
    }
    ActionInterval::initWithDuration(static_cast<float>(total));
    return !steps_.empty();
}

Sequence::~Sequence() {
    for (const Step& step : steps_) step.action->release();
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    current_ = -1;
    next_ = 0;
}

void Sequence::update(float t) {
    const double now = static_cast<double>(t) * duration_;
    for (;;) {
        if (current_ >= 0) {
            const Step& step = steps_[static_cast<size_t>(current_)];
            FiniteTimeAction* a = step.action;
            const double end = step.end;
            // At t = 1 the remaining steps are all finished, even if the float total rounds to
            // slightly less than the last end.
            if (t >= 1.0f || now + kEpsilon >= end) {
                a->update(1.0f);
                a->stop();
                current_ = -1;
            } else {
                const double start = end - a->getDuration();
                // With the ends 1, 1 and 3, two seconds in is (2 - 1) / 2, so the last step is
                // updated to 0.5.
                a->update(static_cast<float>((now - start) / a->getDuration()));
                return;
            }
        }
        // A step's callback may have cleared the target, in which case no further step is started.
        if (next_ >= steps_.size() || !target_) return;
        current_ = static_cast<int>(next_++);
        steps_[static_cast<size_t>(current_)].action->startWithTarget(target_);
    }
}

void Sequence::stop() {
    // Steps already finished were stopped by update, and later ones were never started.
    if (current_ >= 0) steps_[static_cast<size_t>(current_)].action->stop();
    current_ = -1;
    ActionInterval::stop();
}

}  // namespace engine
