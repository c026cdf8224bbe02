#pragma once

#include <string>

#include "engine/2d/Layer.h"

namespace engine {
class Animate;
class Scene;
}  // namespace engine

// Shown between the lobby and a machine, always for 6 seconds whatever the
// loading speed, then replaced by the slot-machine scene of its map level.
class LoadingScene : public engine::Layer {
  public:
    ENGINE_CREATE_FUNC(LoadingScene)
    const char* getClassName() const override { return "LoadingScene"; }
    static engine::Scene* scene(int mapLevel);

    using engine::Layer::init;
    virtual bool init(int mapLevel);
    void loadTargetScene();
    void waitRunAnimation();
    // Frames "<prefix>0.png" … "<prefix><count-1>.png", `delay` seconds each.
    static engine::Animate* spriteAnim(const std::string& prefix, int count, float delay);

    int getMapLevel() const { return mapLevel; }

    static constexpr float kShowSeconds = 6.0f;

  private:
    int mapLevel = 0;
};
