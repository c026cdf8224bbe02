/*
 * Offers a new touch to the registered handlers in order and sends its later phases to those that
 * claimed it. touchBegan() sets the claimed flags, dispatchFollowUp() reads them, and active_ with
 * the touch's id decides whether an event is taken at all. Each dispatch walks a snapshot that
 * shares its Handler records with handlers_, so a removal made inside a callback shows up in the
 * walk through the removed flag.
 */
#include "engine/input/TouchDispatcher.h"

#include <algorithm>

#include "engine/base/Ref.h"
#include "engine/director/Director.h"
#include "engine/input/TouchDelegate.h"

namespace engine {

TouchDelegate::~TouchDelegate() {
    // Destroying a handler when there is no director must not create one, hence the lookup that
    // may return null.
    if (Director* d = Director::getInstanceIfExists()) d->getTouchDispatcher()->removeDelegate(this);
}

TouchDispatcher::TouchDispatcher() : touch_(RefPtr<Touch>::adopt(new Touch())) {}

TouchDispatcher::~TouchDispatcher() = default;

void TouchDispatcher::addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallowsTouches) {
    if (!delegate) return;
    // Registering again moves the handler (a new priority, the newest among its equals).
    removeDelegate(delegate);
    auto h = std::make_shared<Handler>();
    h->delegate = delegate;
    // Stays null for a handler that is not a Ref; such a handler is not retained during its calls
    // and has to stay alive through them by other means.
    h->ref = dynamic_cast<Ref*>(delegate);
    h->priority = priority;
    h->order = ++order_;
    h->swallows = swallowsTouches;
    handlers_.push_back(std::move(h));
    dirty_ = true;
}

// The record is flagged before it is erased, because a running dispatch may still hold it in its
// snapshot and tests only the flag.
void TouchDispatcher::removeDelegate(TouchDelegate* delegate) {
    for (auto it = handlers_.begin(); it != handlers_.end(); ++it) {
        if ((*it)->delegate == delegate) {
            (*it)->removed = true;
            handlers_.erase(it);
            return;
        }
    }
}

void TouchDispatcher::removeAllDelegates() {
    for (auto& h : handlers_) h->removed = true;
    handlers_.clear();
    // The current touch is abandoned without a cancel call; its later moves and end are ignored.
    active_ = false;
}

bool TouchDispatcher::isRegistered(const TouchDelegate* delegate) const {
    return std::any_of(handlers_.begin(), handlers_.end(),
                       [delegate](const std::shared_ptr<Handler>& h) { return h->delegate == delegate; });
}

void TouchDispatcher::setPriority(int priority, TouchDelegate* delegate) {
    for (auto& h : handlers_) {
        if (h->delegate == delegate) {
            h->priority = priority;
            dirty_ = true;
        }
    }
}

void TouchDispatcher::sortIfNeeded() {
    if (!dirty_) return;
    dirty_ = false;
    // The order numbers are unique, so the result is fully determined although std::sort is not
    // stable. Priorities 0, 0 and -1 registered in that sequence are asked third, second, first.
    std::sort(handlers_.begin(), handlers_.end(),
              [](const std::shared_ptr<Handler>& a, const std::shared_ptr<Handler>& b) {
                  if (a->priority != b->priority) return a->priority < b->priority;
                  return a->order > b->order;
              });
}

std::vector<std::shared_ptr<TouchDispatcher::Handler>>& TouchDispatcher::scratch() {
    // One reusable snapshot per nesting level: a handler may inject a touch of its own.
    if (scratch_.size() <= depth_) scratch_.resize(depth_ + 1);
    auto& s = scratch_[depth_];
    s.assign(handlers_.begin(), handlers_.end());
    return s;
}

void TouchDispatcher::call(Handler& h, Phase phase) {
    if (h.ref) h.ref->retain();
    switch (phase) {
        case Phase::Moved:
            h.delegate->onTouchMoved(touch_.get());
            break;
        case Phase::Ended:
            h.delegate->onTouchEnded(touch_.get());
            break;
        case Phase::Cancelled:
            h.delegate->onTouchCancelled(touch_.get());
            break;
    }
    if (h.ref) h.ref->release();
}

void TouchDispatcher::touchBegan(int id, const Point& location) {
    if (!enabled_ || active_) return;
    active_ = true;
    touch_->begin(id, location);
    sortIfNeeded();
    auto& list = scratch();
    ++depth_;
    // Cleared for the whole list first, because the loop below may stop at a swallowing handler
    // and would leave an old claim on the later ones.
    for (auto& h : list) {
        h->claimed = false;
    }
    for (auto& h : list) {
        if (h->removed) continue;
        if (h->ref) h->ref->retain();
        bool claimed = h->delegate->onTouchBegan(touch_.get());
        if (h->ref) h->ref->release();
        // The release above may have destroyed the delegate, so only the record is read here. A
        // handler that removed itself while claiming gets no claim and does not swallow the touch.
        if (claimed && !h->removed) {
            h->claimed = true;
            if (h->swallows) break;
        }
    }
    --depth_;
    list.clear();
}

void TouchDispatcher::dispatchFollowUp(Phase phase) {
    sortIfNeeded();
    auto& list = scratch();
    ++depth_;
    for (auto& h : list) {
        if (h->removed || !h->claimed) continue;
        call(*h, phase);
        if (phase != Phase::Moved) h->claimed = false;
        if (h->swallows) break;
    }
    --depth_;
    list.clear();
}

void TouchDispatcher::touchMoved(int id, const Point& location) {
    if (!active_ || id != touch_->getId()) return;
    touch_->moveTo(location);
    dispatchFollowUp(Phase::Moved);
}

void TouchDispatcher::touchEnded(int id, const Point& location) {
    if (!active_ || id != touch_->getId()) return;
    // The final position goes through moveTo(), so getDelta() in the end callback covers the last
    // step.
    touch_->moveTo(location);
    active_ = false;
    dispatchFollowUp(Phase::Ended);
}

void TouchDispatcher::touchCancelled(int id, const Point& location) {
    if (!active_ || id != touch_->getId()) return;
    touch_->moveTo(location);
    active_ = false;
    dispatchFollowUp(Phase::Cancelled);
}

}  // namespace engine
