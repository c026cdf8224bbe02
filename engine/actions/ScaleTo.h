#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

// Scales the node from its current scale to the given one.
class ScaleTo : public ActionInterval {
  public:
    static ScaleTo* create(float duration, float scale) { return create(duration, scale, scale); }
    static ScaleTo* create(float duration, float sx, float sy);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    bool initWithDuration(float duration, float sx, float sy);
    float endX_ = 1, endY_ = 1;
    float startX_ = 1, startY_ = 1;
    float deltaX_ = 0, deltaY_ = 0;
};

}  // namespace engine
