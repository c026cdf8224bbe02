#pragma once

#include "engine/2d/Layer.h"
#include "widgets/ExitMessageDelegate.h"

namespace engine {
class Scene;
class Sprite;
}  // namespace engine

// The first scene: the logo comes in, the server URL table is fetched, and
// on success the logo leaves and the login scene follows. Without a server
// the logo stays and "NetWork Fail" is stored true, so the next return to the
// foreground tries again.
class LogoScene : public engine::Layer, public ExitMessageDelegate {
  public:
    ENGINE_CREATE_FUNC(LogoScene)
    static engine::Scene* scene();

    bool init() override;
    void enterAnim();
    // Runs when the entry animation ends; blocks while the table downloads.
    void waitDownload();
    void endLogoScene();

    void keyBackClicked() override;
    void backClickByExitMSG() override;
    void exitClickByExitMSG() override;

    static constexpr int kBackgroundTag = 1;
    static constexpr int kLogoTag = 2;

  private:
    engine::Size winSize;
    engine::Sprite* logoAnim = nullptr;
};
