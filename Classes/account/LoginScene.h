#pragma once

#include <atomic>
#include <memory>

#include "account/UserLoginDelegate.h"
#include "engine/2d/Layer.h"
#include "engine/base/RefPtr.h"
#include "widgets/CutomWaitingView.h"
#include "widgets/ExitMessageDelegate.h"

namespace engine {
class Menu;
class Scene;
}  // namespace engine

// The login scene: the only way into the lobby. It checks the build's version
// with the server (AutoLogin), logs in automatically with the credential kept
// from the last sign-in, and otherwise offers three select buttons: register,
// log in, play as a guest. Every form reports back through UserLoginDelegate.
//
// While the player is busy, a worker thread fetches the machine icons and the
// wheel's table and then sets the ready flag; a sign-in that succeeds keeps
// the waiting view up until the flag is set (checked every 0.1 s), tells the
// host who plays, starts the download queue and opens the lobby. After a
// logout in the same run (the player record's logged-out flag) the icons are
// not fetched again and the flag is set at once.
//
// Decisions:
// - One worker at a time for the whole program: a login scene that starts
//   while an earlier scene's worker is still fetching waits for that one
//   instead of fetching the same files twice. The worker is not joined by the
//   scene; the program's exit cancels what it has still to fetch and waits
//   for the transfer under way (joinWorker), so it never runs into a
//   half-torn-down process.
// - The flag outlives the scene: a worker that finishes after its scene is
//   gone writes into memory the scene shared with it, not into a dead layer.
class LoginScene : public engine::Layer, public UserLoginDelegate, public ExitMessageDelegate {
  public:
    ENGINE_CREATE_FUNC(LoginScene)
    static engine::Scene* scene();
    bool init() override;
    const char* getClassName() const override { return "LoginScene"; }

    // The select buttons.
    void goRegister();
    void goLogin();
    void goGuestLogin();
    void goForgetPwd();
    void setSelectButtonsEnabled(bool enabled);
    engine::Menu* getSelectMenu() const;

    // --- UserLoginDelegate
    void backFromRegisterClose() override;
    void backFromRegisterFailed() override;
    void doneFromRegisterWhenSuccessAndLoginFailed() override;
    void doneFromRegisterWhenSuccessAndLoginSuccess() override;
    void backFromLoginLayer() override;
    void backFromLoginLayerFailed() override;
    void forgetFromLoginLayer() override;
    void continueGameForVerfyVersion() override;

    void keyBackClicked() override;
    void backClickByExitMSG() override;
    void exitClickByExitMSG() override;

    // Whether the worker's downloads are done (true at once after a logout).
    bool isReady() const { return ready_ && ready_->load(); }
    // What a sign-in hands over once the lobby may open: the player's name,
    // level and coins to the host, and the start of the download queue.
    static void handOverSignedInPlayer();
    // Cancels the fetches a worker has still to do and waits for it (the program's exit).
    static void joinWorker();

    static constexpr int kBackgroundTag = 1;
    static constexpr int kPanelTag = 2;
    static constexpr int kLoginTag = 5;
    static constexpr int kRegisterTag = 6;
    static constexpr int kVersionTag = 7;
    static constexpr int kForgetTag = 8;
    static constexpr int kVersionZOrder = 2;
    static constexpr int kWaitingViewZOrder = 20;
    // The select menu on the panel and its items.
    static constexpr int kSelectMenuTag = 1;
    static constexpr int kRegisterButtonTag = 1;
    static constexpr int kLoginButtonTag = 2;
    static constexpr int kGuestButtonTag = 3;
    static constexpr float kReadyCheckInterval = 0.1f;

  private:
    void buildSelectButtons();
    void removeEveryForm();
    void clearPanel();
    void isAutoLoginGame();
    void checkReady();
    engine::Node* panel() const { return getChildByTag(kPanelTag); }

    std::shared_ptr<std::atomic<bool>> ready_;
    engine::RefPtr<CutomWaitingView> waitingView_;
};
