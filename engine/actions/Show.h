/*
 * Sets the node's visible flag in a single update, and does nothing when there is no target.
 */
#pragma once

#include "engine/2d/Node.h"
#include "engine/actions/ActionInstant.h"

namespace engine {

// Makes the node visible.
class Show : public ActionInstant {
  public:
    static Show* create() { return createAutoreleased(new Show(), true); }
    void update(float) override {
        if (target_) target_->setVisible(true);
    }
};

}  // namespace engine
