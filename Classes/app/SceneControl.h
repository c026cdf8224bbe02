#pragma once

#include "engine/2d/Layer.h"

namespace engine {
class Scene;
}

// Every scene change after the first goes through here. Replacing a scene
// first strips the outgoing one of its children and drops the textures no
// longer used, so the art of the machine being left is freed before the next
// scene loads its own.
//
// One shared instance: the first one constructed (the application's); a later
// one never replaces it, and the destructor clears the shared pointer only
// when it is this instance.
class SceneControl : public engine::Layer {
  public:
    ENGINE_CREATE_FUNC(SceneControl)
    bool init() override;

    // Null, after the "Assert error" box, when the application made none.
    static SceneControl* shareScene();

    void customReplaceScene(engine::Scene* scene);
    void goLoginScene();
    void goMainScene();
    void goLoadingScene(int mapLevel);
    void goGameScene(int mapLevel);

    SceneControl();
    ~SceneControl() override;

  private:
    // Replaces the running scene, or runs `scene` as the first one.
    void show(engine::Scene* scene);
    static SceneControl* shared_;
};
