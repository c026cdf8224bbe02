#pragma once

#include <string>

#include "engine/2d/Layer.h"
#include "engine/base/Geometry.h"
#include "engine/input/KeyboardDelegate.h"

namespace engine {
class MenuItem;
class MenuItemToggle;
class Sprite;
class TextField;
}  // namespace engine
class CutomWaitingView;
class GameSetDelegate;

// The settings panel over the lobby and over the slot screen: the music and
// sound-effect switches, change password (an account) or bind the account
// (a guest), logout and, when the server configures an address, rating. The
// password change is a second page of the same panel.
//
// A touch that ends outside the panel's picture closes it (the opener hears
// exitGameSet()); the panel hears touches at priority -1 without swallowing,
// and its menus sit above that at the engine menus' priority.
//
// Decisions:
// - The first switch is the background music ("musicflag"), the second the
//   sound effects ("MusicEffect"); each shows and writes its stored value (0
//   off), and the music stops or resumes at once.
// - The password fields show one "*" per typed character; the checks and the
//   request use the typed texts.
// - The new password is stored for the automatic login right after the
//   change is sent: should the reply be lost after the server changed it, the
//   next automatic login still works.
// - One silent resend per password page, after a failed transfer, a reply
//   that is not JSON or a refusal; the second failure shows its dialog.
class GameSetLayer : public engine::Layer, public engine::KeyboardDelegate {
  public:
    ENGINE_CREATE_FUNC(GameSetLayer)
    bool init() override;
    const char* getClassName() const override { return "GameSetLayer"; }
    ~GameSetLayer() override;

    // Keeps the opener and builds the panel.
    void initWithDelegate(GameSetDelegate* delegate);
    GameSetDelegate* getDelegate() const { return delegate_; }

    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    void keyboardWillHide(const engine::Rect& keyboardRect) override;

    void musicSwitched(engine::Ref* sender);
    void effectSwitched(engine::Ref* sender);
    void bindOrChangePassword();
    void rate();
    void logout();
    void showPasswordPage();
    void passwordBack();
    void passwordDone();

    bool isPasswordPage() const { return passwordPage_ != nullptr; }
    bool getRetryFlag() const { return retry_; }
    engine::Sprite* getPasswordPage() const { return passwordPage_; }

    enum Tag {
        TagBackground = 4102,
        TagMenu = 4103,
        TagPasswordBackground = 4104,
        TagPasswordMenu = 4105,
        TagOldPassword = 4106,
        TagNewPassword = 4107,
        TagRepeatPassword = 4108,
        TagMusicSwitch = 4201,
        TagEffectSwitch = 4202,
        TagBindOrChange = 4203,
        TagRate = 4204,
        TagLogout = 4205,
        TagPasswordBack = 1,
        TagPasswordDone = 2,
    };
    static constexpr int kDimZOrder = 4001;
    static constexpr int kPictureZOrder = 4002;
    static constexpr int kMenuZOrder = 4003;
    static constexpr int kPasswordMenuZOrder = 4005;
    static constexpr int kFieldZOrder = 4006;
    static constexpr int kWaitingViewZOrder = 4007;
    static constexpr float kKeyboardLift = 25;
    static constexpr const char* kPasswordPath = "/kestrel/SlotMachine/pwdmodify.php";

  private:
    void buildPanel();
    void removePanel();
    void removePasswordPage();
    void closePanel();
    engine::Sprite* shownPicture() const;
    void passwordReplied(bool transferred, const std::string& body);
    void stopWait();

    GameSetDelegate* delegate_ = nullptr;
    engine::Sprite* passwordPage_ = nullptr;
    engine::TextField* fields_[3] = {nullptr, nullptr, nullptr};
    engine::Sprite* fieldBackgrounds_[3] = {nullptr, nullptr, nullptr};
    engine::Point keptPosition_{256, 175};
    CutomWaitingView* waitingView_ = nullptr;
    bool retry_ = false;
    bool closing_ = false;
};
