#pragma once

#include "engine/actions/MoveBy.h"

namespace engine {

// Moves the node to a point over the duration.
class MoveTo : public MoveBy {
  public:
    static MoveTo* create(float duration, const Point& position);
    void startWithTarget(Node* target) override;

  private:
    Point end_;
};

}  // namespace engine
