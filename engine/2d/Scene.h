#pragma once

#include "engine/2d/Node.h"

namespace engine {

// The root of what is on screen: the design area, its origin at the bottom left.
class Scene : public Node {
  public:
    ENGINE_CREATE_FUNC(Scene);
    bool init() override;
    const char* getClassName() const override { return "Scene"; }
};

}  // namespace engine
