#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

// Turns the node by an angle in degrees (positive: clockwise) over the duration.
class RotateBy : public ActionInterval {
  public:
    static RotateBy* create(float duration, float deltaAngle);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    bool initWithDuration(float duration, float deltaAngle);
    float delta_ = 0;
    float start_ = 0;
};

}  // namespace engine
