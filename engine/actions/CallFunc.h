/*
 * Wraps a callable as an instant action, so that plain code can take a place among other actions;
 * update makes the call.
 */
#pragma once

#include <functional>

#include "engine/actions/ActionInstant.h"

namespace engine {

// Calls back once when reached.
class CallFunc : public ActionInstant {
  public:
    static CallFunc* create(std::function<void()> callback) {
        auto* a = new CallFunc();
        a->callback_ = std::move(callback);
        // An empty function is reported as a failed creation.
        return createAutoreleased(a, static_cast<bool>(a->callback_));
    }
    void update(float) override {
        if (callback_) callback_();
    }

  private:
    std::function<void()> callback_;
};

}  // namespace engine
