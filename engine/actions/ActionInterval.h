#pragma once

#include "engine/actions/FiniteTimeAction.h"

namespace engine {

// An action spread over its duration. Every step adds the frame's dt, the first
// one included, so an action of 1 s started before a frame is done after
// exactly 60 frames of 1/60 s.
class ActionInterval : public FiniteTimeAction {
  public:
    // Accumulated sums of float frame steps fall a hair short of whole durations;
    // a step within this margin of the end counts as the end.
    static constexpr double kEpsilon = 1e-5;

    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return elapsed_ + kEpsilon >= duration_; }
    double getElapsed() const { return elapsed_; }

  protected:
    bool initWithDuration(float duration);
    double elapsed_ = 0;
};

}  // namespace engine
