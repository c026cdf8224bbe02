/*
 * Clears the node's visible flag in a single update, and does nothing when there is no target.
 */
#pragma once

#include "engine/2d/Node.h"
#include "engine/actions/ActionInstant.h"

namespace engine {

// Hides the node.
class Hide : public ActionInstant {
  public:
    static Hide* create() { return createAutoreleased(new Hide(), true); }
    void update(float) override {
        if (target_) target_->setVisible(false);
    }
};

}  // namespace engine
