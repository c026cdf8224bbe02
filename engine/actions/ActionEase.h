/*
 * Wraps an interval action and feeds it eased time. Only the wrapper is stepped; the inner action
 * gets start, update and stop, so its own elapsed time does not advance.
 */
#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

// Runs an inner action with its time reshaped by ease(t).
class ActionEase : public ActionInterval {
  public:
    ~ActionEase() override {
        if (inner_) inner_->release();
    }
    void startWithTarget(Node* target) override {
        ActionInterval::startWithTarget(target);
        inner_->startWithTarget(target);
    }
    void stop() override {
        inner_->stop();
        ActionInterval::stop();
    }
    void update(float t) override { inner_->update(ease(t)); }
    virtual float ease(float t) const = 0;

  protected:
    bool initWithAction(ActionInterval* action) {
        if (!action) return false;
        // The wrapper owns this reference until its destructor and takes over the inner action's
        // duration.
        action->retain();
        inner_ = action;
        return initWithDuration(action->getDuration());
    }
    ActionInterval* inner_ = nullptr;
};

}  // namespace engine
