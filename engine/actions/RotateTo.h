#pragma once

#include "engine/actions/RotateBy.h"

namespace engine {

// Turns the node from its current angle to exactly the given angle in degrees.
// The turn is not folded to the shorter way round: rotating from 0 to 2880 + a
// makes eight full turns and stops at a, which is what a prize wheel wants.
class RotateTo : public RotateBy {
  public:
    static RotateTo* create(float duration, float angle);
    void startWithTarget(Node* target) override;

  private:
    float end_ = 0;
};

}  // namespace engine
