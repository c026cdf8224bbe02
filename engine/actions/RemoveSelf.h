#pragma once

#include "engine/2d/Node.h"
#include "engine/actions/ActionInstant.h"

namespace engine {

// Takes the node out of its parent (with clean-up unless told otherwise).
class RemoveSelf : public ActionInstant {
  public:
    static RemoveSelf* create(bool cleanup = true) {
        auto* a = new RemoveSelf();
        a->cleanup_ = cleanup;
        return createAutoreleased(a, true);
    }
    void update(float) override {
        if (target_) target_->removeFromParentAndCleanup(cleanup_);
    }

  private:
    bool cleanup_ = true;
};

}  // namespace engine
