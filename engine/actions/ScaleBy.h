#pragma once

#include "engine/actions/ScaleTo.h"

namespace engine {

// Multiplies the node's scale by a factor over the duration.
class ScaleBy : public ScaleTo {
  public:
    static ScaleBy* create(float duration, float factor) { return create(duration, factor, factor); }
    static ScaleBy* create(float duration, float fx, float fy);
    void startWithTarget(Node* target) override;

  private:
    float factorX_ = 1, factorY_ = 1;
};

}  // namespace engine
