#pragma once

#include "engine/2d/Layer.h"
#include "widgets/ExitMessageDelegate.h"

namespace engine {
class Scene;
}

// The login scene: for now its background, its panel and the exit dialog on
// the back key. The version check, the forms and the automatic login fill it
// in (they report through UserLoginDelegate and end in the lobby).
class LoginScene : public engine::Layer, public ExitMessageDelegate {
  public:
    ENGINE_CREATE_FUNC(LoginScene)
    static engine::Scene* scene();
    bool init() override;
    const char* getClassName() const override { return "LoginScene"; }

    void keyBackClicked() override;
    void backClickByExitMSG() override;
    void exitClickByExitMSG() override;

    static constexpr int kBackgroundTag = 1;
    static constexpr int kPanelTag = 2;
};
