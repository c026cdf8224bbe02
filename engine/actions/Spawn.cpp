/*
 * Plays several actions side by side under the longest of their durations. All are started
 * together; update converts the shared time into each one's own progress and closes the shorter
 * ones as their time runs out. A flag per action records that it is closed, so neither update nor
 * stop touches it again in that run.
 */
#include "engine/actions/Spawn.h"

#include <algorithm>
#include <cstdarg>

namespace engine {

Spawn* Spawn::create(FiniteTimeAction* first, ...) {
    std::vector<FiniteTimeAction*> list;
    va_list args;
    va_start(args, first);
    // Reading ends at the first null, so an earlier null cuts the list short.
    for (FiniteTimeAction* a = first; a; a = va_arg(args, FiniteTimeAction*)) list.push_back(a);
    va_end(args);
    return createWithActions(list);
}

Spawn* Spawn::createWithActions(const std::vector<FiniteTimeAction*>& actions) {
    auto* s = new Spawn();
    return createAutoreleased(s, s->initWithActions(actions));
}

bool Spawn::initWithActions(const std::vector<FiniteTimeAction*>& actions) {
    float longest = 0;
    for (FiniteTimeAction* a : actions) {
        if (!a) continue;
        a->retain();
        actions_.push_back(a);
        longest = std::max(longest, a->getDuration());
    }
    // Sized after nulls are skipped, so that flag i belongs to action i.
    done_.assign(actions_.size(), 0);
    ActionInterval::initWithDuration(longest);
    return !actions_.empty();
}

Spawn::~Spawn() {
    for (FiniteTimeAction* a : actions_) a->release();
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Clears the flags of an earlier run, which would otherwise keep every action closed when this
    // one is started again.
    std::fill(done_.begin(), done_.end(), 0);
    for (FiniteTimeAction* a : actions_) a->startWithTarget(target);
}

void Spawn::update(float t) {
    const double now = static_cast<double>(t) * duration_;
    for (size_t i = 0; i < actions_.size(); ++i) {
        if (done_[i]) continue;
        FiniteTimeAction* a = actions_[i];
        const double d = a->getDuration();
        // With durations 1 and 3, t = 0.5 is 1.5 seconds: the first action is finished and closed,
        // the second is updated to 0.5. At t = 1 every open action is finished.
        if (t >= 1.0f || now + kEpsilon >= d) {
            a->update(1.0f);
            a->stop();
            done_[i] = 1;
        } else {
            a->update(static_cast<float>(now / d));
        }
    }
}

void Spawn::stop() {
    for (size_t i = 0; i < actions_.size(); ++i) {
        if (!done_[i]) actions_[i]->stop();
        // Marked even when stopped early, so a second stop does not reach the actions again.
        done_[i] = 1;
    }
    ActionInterval::stop();
}

}  // namespace engine
