#include "engine/director/Scheduler.h"

#include <algorithm>

#include "engine/base/Ref.h"

namespace engine {

namespace {
// Fixed steps of 1/60 s summed in floating point land a hair short of whole
// seconds; without this tolerance a 1 s timer would fire one frame late.
constexpr double kEpsilon = 1e-6;

// Keeps the target alive while its callback runs, so a callback that removes
// its own node from the tree does not pull the object out from under itself.
struct TargetGuard {
    explicit TargetGuard(Ref* r) : ref(r) {
        if (ref) ref->retain();
    }
    ~TargetGuard() {
        if (ref) ref->release();
    }
    Ref* ref;
};
}  // namespace

struct Scheduler::Timer {
    std::string key;
    Callback callback;
    double interval = 0;
    double delay = 0;
    double elapsed = 0;     // towards the next firing; keeps the remainder past `due`
    double sinceFired = 0;  // what the next call is handed: each moment is reported once
    unsigned repeat = 0;
    unsigned fired = 0;
    bool inDelay = false;
    bool dead = false;
};

struct Scheduler::TargetTimers {
    Ref* target = nullptr;
    bool paused = false;
    bool dead = false;
    size_t index = 0;
    std::vector<std::unique_ptr<Timer>> timers;
};

struct Scheduler::UpdateEntry {
    Ref* target = nullptr;
    Callback callback;
    int priority = 0;
    uint64_t order = 0;
    bool dead = false;
};

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

Scheduler::TargetTimers* Scheduler::timersOf(const Ref* target) const {
    auto it = byTarget_.find(target);
    return it == byTarget_.end() ? nullptr : it->second;
}

Scheduler::TargetTimers* Scheduler::addTarget(Ref* target, bool paused) {
    targets_.push_back(std::make_unique<TargetTimers>());
    TargetTimers* entry = targets_.back().get();
    entry->target = target;
    entry->paused = paused;
    entry->index = targets_.size() - 1;
    byTarget_[target] = entry;
    return entry;
}

void Scheduler::dropTarget(TargetTimers* entry) {
    entry->dead = true;
    for (auto& t : entry->timers) t->dead = true;
    if (byTarget_.count(entry->target) && byTarget_[entry->target] == entry) byTarget_.erase(entry->target);
    if (updating_) {
        needsSweep_ = true;
        return;
    }
    size_t i = entry->index;
    if (i != targets_.size() - 1) {
        std::swap(targets_[i], targets_.back());
        targets_[i]->index = i;
    }
    targets_.pop_back();
}

void Scheduler::dropDeadTimers(TargetTimers* entry) {
    if (updating_) {
        needsSweep_ = true;
        return;
    }
    entry->timers.erase(std::remove_if(entry->timers.begin(), entry->timers.end(),
                                       [](const std::unique_ptr<Timer>& t) { return t->dead; }),
                        entry->timers.end());
}

void Scheduler::schedule(Callback callback, Ref* target, const std::string& key, float interval,
                         unsigned repeat, float delay, bool paused) {
    if (!callback || !target) return;
    TargetTimers* entry = timersOf(target);
    if (!entry) entry = addTarget(target, paused);
    for (auto& t : entry->timers) {
        if (!t->dead && t->key == key) {
            // Never reassign a timer that may be running right now: retire it and add a fresh one.
            t->dead = true;
        }
    }
    dropDeadTimers(entry);
    auto timer = std::make_unique<Timer>();
    timer->key = key;
    timer->callback = std::move(callback);
    timer->interval = std::max(0.0f, interval);
    timer->delay = std::max(0.0f, delay);
    timer->inDelay = delay > 0;
    timer->repeat = repeat;
    entry->timers.push_back(std::move(timer));
}

void Scheduler::unschedule(const std::string& key, Ref* target) {
    TargetTimers* entry = timersOf(target);
    if (!entry) return;
    for (auto& t : entry->timers) {
        if (t->key == key) t->dead = true;
    }
    dropDeadTimers(entry);
}

bool Scheduler::isScheduled(const std::string& key, const Ref* target) const {
    TargetTimers* entry = timersOf(target);
    if (!entry || entry->dead) return false;
    for (const auto& t : entry->timers) {
        if (!t->dead && t->key == key) return true;
    }
    return false;
}

void Scheduler::unscheduleAllForTarget(Ref* target) {
    if (TargetTimers* entry = timersOf(target)) dropTarget(entry);
    unscheduleUpdate(target);
}

void Scheduler::unscheduleAll() {
    for (auto& entry : targets_) {
        entry->dead = true;
        for (auto& t : entry->timers) t->dead = true;
    }
    byTarget_.clear();
    for (auto& u : updates_) u->dead = true;
    pendingUpdates_.clear();
    needsSweep_ = true;
    if (!updating_) sweep();
}

void Scheduler::scheduleUpdate(Callback callback, Ref* target, int priority, bool paused) {
    if (!callback || !target) return;
    unscheduleUpdate(target);
    auto entry = std::make_unique<UpdateEntry>();
    entry->target = target;
    entry->callback = std::move(callback);
    entry->priority = priority;
    entry->order = ++updateOrder_;
    if (TargetTimers* t = timersOf(target)) {
        paused = t->paused;
    } else if (paused) {
        // The paused flag lives with the target's timers entry; create an empty one to hold it.
        addTarget(target, true);
    }
    if (updating_) {
        pendingUpdates_.push_back(std::move(entry));
        return;
    }
    auto pos =
        std::upper_bound(updates_.begin(), updates_.end(), entry,
                         [](const std::unique_ptr<UpdateEntry>& a, const std::unique_ptr<UpdateEntry>& b) {
                             return a->priority < b->priority;
                         });
    updates_.insert(pos, std::move(entry));
}

void Scheduler::unscheduleUpdate(Ref* target) {
    bool found = false;
    for (auto& u : updates_) {
        if (u->target == target && !u->dead) {
            u->dead = true;
            found = true;
        }
    }
    pendingUpdates_.erase(
        std::remove_if(pendingUpdates_.begin(), pendingUpdates_.end(),
                       [target](const std::unique_ptr<UpdateEntry>& u) { return u->target == target; }),
        pendingUpdates_.end());
    if (!found) return;
    if (updating_) {
        needsSweep_ = true;
        return;
    }
    updates_.erase(std::remove_if(updates_.begin(), updates_.end(),
                                  [](const std::unique_ptr<UpdateEntry>& u) { return u->dead; }),
                   updates_.end());
}

void Scheduler::pauseTarget(Ref* target) {
    TargetTimers* entry = timersOf(target);
    if (!entry) entry = addTarget(target, true);
    entry->paused = true;
}

void Scheduler::resumeTarget(Ref* target) {
    if (TargetTimers* entry = timersOf(target)) entry->paused = false;
}

bool Scheduler::isTargetPaused(const Ref* target) const {
    TargetTimers* entry = timersOf(target);
    return entry && entry->paused;
}

void Scheduler::update(float rawDt) {
    const float dt = rawDt * timeScale_;
    updating_ = true;

    const size_t updateCount = updates_.size();
    for (size_t i = 0; i < updateCount; ++i) {
        UpdateEntry* u = updates_[i].get();
        if (u->dead || isTargetPaused(u->target)) continue;
        TargetGuard guard(u->priority == kPrioritySystem ? nullptr : u->target);
        u->callback(dt);
    }

    const size_t targetCount = targets_.size();
    for (size_t i = 0; i < targetCount; ++i) {
        TargetTimers* entry = targets_[i].get();
        if (entry->dead || entry->paused) continue;
        TargetGuard guard(entry->target);
        const size_t timerCount = entry->timers.size();
        for (size_t j = 0; j < timerCount && !entry->dead && !entry->paused; ++j) {
            Timer* t = entry->timers[j].get();
            if (t->dead) continue;
            t->elapsed += dt;
            t->sinceFired += dt;
            double due = t->inDelay ? t->delay : t->interval;
            if (t->elapsed + kEpsilon < due) continue;
            // The remainder kept in `elapsed` only brings the next firing forward;
            // it was handed out with this call and is not handed out again.
            const float passed = static_cast<float>(t->sinceFired);
            t->sinceFired = 0;
            t->elapsed -= due;
            if (t->inDelay) t->inDelay = false;
            // No catching up: a timer faster than the frame keeps no backlog.
            if (t->elapsed + kEpsilon >= t->interval) t->elapsed = 0;
            ++t->fired;
            if (t->repeat != kRepeatForever && t->fired > t->repeat) {
                t->dead = true;
                needsSweep_ = true;
            }
            // Timers are only retired (never changed or freed) until the sweep after
            // this loop, so the callback may unschedule or reschedule its own key.
            t->callback(passed);
        }
    }

    updating_ = false;
    for (auto& p : pendingUpdates_) {
        auto pos =
            std::upper_bound(updates_.begin(), updates_.end(), p,
                             [](const std::unique_ptr<UpdateEntry>& a,
                                const std::unique_ptr<UpdateEntry>& b) { return a->priority < b->priority; });
        updates_.insert(pos, std::move(p));
    }
    pendingUpdates_.clear();
    sweep();
}

void Scheduler::sweep() {
    if (!needsSweep_) return;
    needsSweep_ = false;
    updates_.erase(std::remove_if(updates_.begin(), updates_.end(),
                                  [](const std::unique_ptr<UpdateEntry>& u) { return u->dead; }),
                   updates_.end());
    for (auto& entry : targets_) {
        entry->timers.erase(std::remove_if(entry->timers.begin(), entry->timers.end(),
                                           [](const std::unique_ptr<Timer>& t) { return t->dead; }),
                            entry->timers.end());
    }
    // A live target keeps its (possibly empty) entry: it carries the paused flag.
    targets_.erase(std::remove_if(targets_.begin(), targets_.end(),
                                  [](const std::unique_ptr<TargetTimers>& e) { return e->dead; }),
                   targets_.end());
    for (size_t i = 0; i < targets_.size(); ++i) targets_[i]->index = i;
}

}  // namespace engine
