#pragma once

#include "engine/2d/Layer.h"

namespace engine {
class Scene;
}
class GameInfo;

// The slot-machine scene's layer: the one object that knows which machine
// (map level) is being played. A new one is made for every visit to a
// machine. The first instance constructed is the shared one; a later
// instance never replaces it, and the destructor clears the shared pointer
// only when it is this instance.
//
// scene(mapLevel) sets up the layer it has just made (not whichever layer is
// shared), so a stray second instance can never receive another machine's
// level; in the normal flow the two are the same object.
class GameScene : public engine::Layer {
  public:
    ENGINE_CREATE_FUNC(GameScene)
    const char* getClassName() const override { return "GameScene"; }

    static engine::Scene* scene(int mapLevel);
    // Null, after the "Assert error" box, when no slot-machine scene exists.
    static GameScene* shareDefault();

    // Plain set-up: the back key.
    bool init() override;
    // The machine: its level, touches, and the machine's sounds.
    virtual bool init(int mapLevel);
    int getCurMapLevel() const { return curMapLevel; }
    GameInfo* GetGameInfo() const { return gameInfo; }

    // Back to the lobby.
    void keyBackClicked() override;

    GameScene();
    ~GameScene() override;

  private:
    int curMapLevel = 1;
    GameInfo* gameInfo = nullptr;
    static GameScene* shared_;
};
