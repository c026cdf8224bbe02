#pragma once

#include <functional>

#include "engine/actions/ActionInstant.h"

namespace engine {

class Node;

// Calls back once when reached, with the node the action runs on.
class CallFuncN : public ActionInstant {
  public:
    static CallFuncN* create(std::function<void(Node*)> callback) {
        auto* a = new CallFuncN();
        a->callback_ = std::move(callback);
        return createAutoreleased(a, static_cast<bool>(a->callback_));
    }
    void update(float) override {
        if (callback_ && target_) callback_(target_);
    }

  private:
    std::function<void(Node*)> callback_;
};

}  // namespace engine
