#pragma once

#include "account/PlayerDataChangeDelegate.h"
#include "engine/2d/Layer.h"
#include "widgets/ExitMessageDelegate.h"

namespace engine {
class Scene;
}

class CutomWaitingView;

// The lobby layer (tag 124) in the lobby scene (tag 123). For now: its
// background, the timed bonus's remaining seconds the application reads when
// it goes to the background, the waiting view, the player record's listener
// (an answer to a commit removes the waiting view) and the exit dialog. The
// machine strip, the bonus countdown and the panels fill it in.
class MainScene : public engine::Layer, public PlayerDataChangeDelegate, public ExitMessageDelegate {
  public:
    ENGINE_CREATE_FUNC(MainScene)
    static engine::Scene* scene();
    bool init() override;
    const char* getClassName() const override { return "MainScene"; }

    float getBonusRemainTime() const { return bonusRemainTime; }
    void setBonusRemainTime(float seconds) { bonusRemainTime = seconds; }
    // A new waiting view at z-order 20, replacing a shown one / its removal.
    void startWait();
    void stopWait();
    CutomWaitingView* getWaitingView() const { return waitingView; }

    void onEnter() override;
    void onExit() override;
    void changeSuccessForPlayerData() override;
    void changeFaildForPlayerData() override;

    void keyBackClicked() override;
    void backClickByExitMSG() override;
    void exitClickByExitMSG() override;

    static constexpr int kSceneTag = 123;
    static constexpr int kLayerTag = 124;
    static constexpr int kWaitingViewZOrder = 20;

  private:
    float bonusRemainTime = 0;
    CutomWaitingView* waitingView = nullptr;
};
