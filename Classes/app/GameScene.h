#pragma once

#include "engine/base/Ref.h"

// The slot-machine scene's layer: the one object that knows which machine
// (map level) is being played. The first instance constructed is the shared
// one; a later instance never replaces it, and the destructor clears the
// shared pointer only when it is this instance.
class GameScene : public engine::Ref {
  public:
    ENGINE_CREATE_FUNC(GameScene)

    // Null, after the "Assert error" box, when no slot-machine scene exists.
    static GameScene* shareDefault();

    virtual bool init();
    virtual bool init(int mapLevel);
    int getCurMapLevel() const { return curMapLevel; }

    GameScene();
    ~GameScene() override;

  private:
    int curMapLevel = 1;
    static GameScene* shared_;
};
