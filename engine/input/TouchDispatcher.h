#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/input/Touch.h"

namespace engine {

class Ref;
class TouchDelegate;

// Single-touch dispatch to targeted handlers.
//
// Order: ascending priority (a lower number is asked first); among equal
// priorities the most recently registered handler is asked first. A handler
// that claims the touch in began and swallows hides it from every handler
// after it. Moves, the end and a cancel reach exactly the handlers that
// claimed the touch, in the same order. Registering or removing handlers while
// a touch is being dispatched is safe: a removed handler is not called again,
// a new one takes part from the next touch. While a handler that is also a Ref
// is being called it is retained, so it may remove itself from the scene.
// Only one touch is tracked at a time; a second finger is ignored.
class TouchDispatcher {
  public:
    TouchDispatcher();
    ~TouchDispatcher();

    void addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallowsTouches);
    void removeDelegate(TouchDelegate* delegate);
    void removeAllDelegates();
    bool isRegistered(const TouchDelegate* delegate) const;
    void setPriority(int priority, TouchDelegate* delegate);
    size_t delegateCount() const { return handlers_.size(); }

    // Turns all dispatch off (a modal platform dialog, say).
    void setDispatchEvents(bool on) { enabled_ = on; }
    bool isDispatchEvents() const { return enabled_; }

    // Touch input in design points.
    void touchBegan(int id, const Point& location);
    void touchMoved(int id, const Point& location);
    void touchEnded(int id, const Point& location);
    void touchCancelled(int id, const Point& location);
    bool isTouchActive() const { return active_; }

  private:
    struct Handler {
        TouchDelegate* delegate = nullptr;
        Ref* ref = nullptr;  // the delegate as a Ref, when it is one
        int priority = 0;
        uint64_t order = 0;
        bool swallows = false;
        bool claimed = false;
        bool removed = false;
    };
    enum class Phase { Moved, Ended, Cancelled };
    void sortIfNeeded();
    void dispatchFollowUp(Phase phase);
    void call(Handler& h, Phase phase);
    std::vector<std::shared_ptr<Handler>>& scratch();

    std::vector<std::shared_ptr<Handler>> handlers_;
    std::deque<std::vector<std::shared_ptr<Handler>>> scratch_;  // a deque keeps outer levels in place
    size_t depth_ = 0;
    uint64_t order_ = 0;
    bool dirty_ = false;
    bool enabled_ = true;
    bool active_ = false;
    RefPtr<Touch> touch_;
};

}  // namespace engine
