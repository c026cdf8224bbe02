#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/base/Geometry.h"

namespace engine {

// Moves the node by a delta over the duration. Moves made by others while it
// runs are kept (the delta is added to wherever the node is).
class MoveBy : public ActionInterval {
  public:
    static MoveBy* create(float duration, const Point& delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    bool initWithDuration(float duration, const Point& delta);
    Point delta_;
    Point start_;
    Point previous_;
};

}  // namespace engine
