#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Ref;

// Timers per target, keyed by name, and per-frame update callbacks ordered by
// priority. The director calls update(dt) once a frame; nothing here reads a clock.
//
// A timer fires when the time accumulated since its last call reaches its
// interval, and at most once per frame: an interval shorter than the frame
// fires every frame and never catches up. The callback receives the time
// passed since its previous call (or since it was scheduled), so the values a
// timer is handed add up to the time that passed up to its last call. Removing or adding timers and targets
// from inside a callback is safe; additions take effect from the next frame.
class Scheduler {
  public:
    using Callback = std::function<void(float)>;
    static constexpr unsigned kRepeatForever = 0xfffffffeu;
    // The action manager runs before every other update callback.
    static constexpr int kPrioritySystem = -2147483647 - 1;

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // `repeat` counts repetitions after the first call; `delay` replaces the
    // interval before the first call. An existing key of the target is replaced.
    void schedule(Callback callback, Ref* target, const std::string& key, float interval, unsigned repeat,
                  float delay, bool paused);
    void unschedule(const std::string& key, Ref* target);
    bool isScheduled(const std::string& key, const Ref* target) const;
    void unscheduleAllForTarget(Ref* target);
    // Timers and updates of every target (the system ones included).
    void unscheduleAll();

    // Called every frame with dt; lower priority first, equal priorities in registration order.
    void scheduleUpdate(Callback callback, Ref* target, int priority, bool paused);
    void unscheduleUpdate(Ref* target);

    void pauseTarget(Ref* target);
    void resumeTarget(Ref* target);
    bool isTargetPaused(const Ref* target) const;

    // Scales every dt handed out (1 = real speed).
    void setTimeScale(float scale) { timeScale_ = scale; }
    float getTimeScale() const { return timeScale_; }

    void update(float dt);

  private:
    struct Timer;
    struct TargetTimers;
    struct UpdateEntry;
    TargetTimers* timersOf(const Ref* target) const;
    TargetTimers* addTarget(Ref* target, bool paused);
    // Outside update() dead entries go at once (a swap with the last, so
    // tearing down a large scene stays linear); inside, after the frame's loop.
    void dropTarget(TargetTimers* entry);
    void dropDeadTimers(TargetTimers* entry);
    void sweep();

    std::vector<std::unique_ptr<TargetTimers>> targets_;
    std::unordered_map<const Ref*, TargetTimers*> byTarget_;
    std::vector<std::unique_ptr<UpdateEntry>> updates_;
    std::vector<std::unique_ptr<UpdateEntry>> pendingUpdates_;
    uint64_t updateOrder_ = 0;
    bool updating_ = false;
    bool needsSweep_ = false;
    float timeScale_ = 1.0f;
};

}  // namespace engine
