#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

// One finger on the screen, in design points (origin at the bottom left).
class Touch : public Ref {
  public:
    Touch() = default;
    int getId() const { return id_; }
    const Point& getLocation() const { return location_; }
    const Point& getPreviousLocation() const { return previous_; }
    const Point& getStartLocation() const { return start_; }
    Point getDelta() const { return location_ - previous_; }

    void begin(int id, const Point& p) {
        id_ = id;
        start_ = previous_ = location_ = p;
    }
    void moveTo(const Point& p) {
        previous_ = location_;
        location_ = p;
    }

  private:
    int id_ = 0;
    Point location_;
    Point previous_;
    Point start_;
};

}  // namespace engine
