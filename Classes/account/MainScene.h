#pragma once

#include <string>

#include "account/GameSetDelegate.h"
#include "account/PlayerDataChangeDelegate.h"
#include "bonus/WheelGameDelegate.h"
#include "engine/2d/Layer.h"
#include "screen/MessageTipDelegate.h"
#include "social/UserNetWorkDelegate.h"
#include "store/PromotionDeleaget.h"
#include "store/ShopLayerDeleaget.h"
#include "widgets/ExitMessageDelegate.h"

namespace engine {
class Label;
class Menu;
class Scene;
class Sprite;
}  // namespace engine

class CutomWaitingView;
class GameSetLayer;
class PromotionLayer;
class MessageTip;
class SelectMap;
class UserNetWork;
class WheelGameLayer;

// The lobby layer (tag 124) in the lobby scene (tag 123): the player's coins,
// chips, level and experience, the avatar, the machine strip (SelectMap), the
// store, settings, "more games" and promotion buttons, and the timed bonus.
//
// The timed bonus: the record's "user_BoundSecond" is the time since the last
// claim; past 10800 s (3 h) the bonus button is lit and animated, before that
// it is off and a label counts down once a second. A claim asks the server
// (messagemanager.php), reports it (wheelrecord.php), commits the level's
// bonus coins through the profile update and shows the bonus message; every
// fifth claim also pays one chip and the wheel follows the message.
//
// The lobby refreshes the player record when it opens and after each claim;
// it is the record's listener while it is on screen and unregisters itself
// when it leaves, so a late reply never reaches a lobby that is gone. While a
// panel is open (settings, store, wheel, bonus message) its buttons are off
// and the machine strip is hidden (blockInterface / UnblockInterface).
//
// Where the other panels hook in:
// - store: btnStore() opens the store (ShopLayer, child tag 1801, z-order 5,
//   initWithDelegate(this, 1)) after blockInterface(); exitShopLayer() and
//   refreshShowWhenShopChanged() close it.
// - promotion: btnPromotion() (the "main-bncam" item, z-order 100) and the
//   once-per-login opening in calledWhenUserNetWorkFinished() (z-order 5) call
//   showPromotion(z-order), which opens a PromotionLayer (child tag 1805);
//   closePromotionLayer() removes it and goBuyView() then opens the store.
// - social hub (UserNetWork): created in init() at z-order 2 with the
//   background as its host sprite, its mail download started at the end of
//   init(); it hides its strip and buttons with the lobby's in
//   setInterfaceEnabled(), opens the own profile from the avatar button and
//   the guest binding from bindingAccount(); it reports through
//   calledWhenUserNetWorkFinished(), calledWhenWantHiddenInterface(bool) and
//   calledWhenWantUpdateUserHead().
//
// Decisions:
// - A bonus counter outside 0..4 shows the picture of the nearest end of the
//   cycle (above 4: the fifth claim's, which is what the next claim is).
// - A negative "user_BoundSecond" counts as 0 (the whole wait remains); the
//   countdown never shows more than 03:00:00.
// - A record that says the bonus is ready sets the local countdown to 0, so
//   the lit button can always be taken.
// - The claim goes on only when the server grants it ("2"). A failed
//   transfer, a reply that is not JSON or any other answer unblocks the lobby
//   and asks for the record again, so the button shows the server's view.
// - bindingAccount() unblocks the lobby before the hub opens the binding
//   form: the hub blocks and unblocks the lobby's buttons itself, and a lobby
//   left marked blocked would never block again.
class MainScene : public engine::Layer,
                  public GameSetDelegate,
                  public MessageTipDelegate,
                  public WheelGameDelegate,
                  public PlayerDataChangeDelegate,
                  public PromotionDeleaget,
                  public ShopLayerDeleaget,
                  public ExitMessageDelegate,
                  public UserNetWorkDelegate {
  public:
    ENGINE_CREATE_FUNC(MainScene)
    static engine::Scene* scene();
    bool init() override;
    const char* getClassName() const override { return "MainScene"; }

    // --- GameSetDelegate
    void exitGameSet() override;
    void bindingAccount() override;
    // --- MessageTipDelegate
    void messageTipReturnMainSence() override;
    // --- WheelGameDelegate
    void exitWheelLayer() override;
    void wheelRunFinished() override;
    void changeUIDataWhenWheelFinish() override;
    // --- UserNetWorkDelegate (the social hub's reports)
    void calledWhenUserNetWorkFinished() override;
    void calledWhenWantHiddenInterface(bool hidden) override;
    void calledWhenWantUpdateUserHead() override;
    // --- the promotion panel's reports
    void closePromotionLayer() override;
    void goBuyView() override;
    // --- ShopLayerDeleaget
    void refreshShowWhenShopChanged() override;
    void exitShopLayer() override;
    // --- PlayerDataChangeDelegate
    void changeSuccessForPlayerData() override;
    void changeFaildForPlayerData() override;
    // --- back key and ExitMessageDelegate
    void keyBackClicked() override;
    void backClickByExitMSG() override;
    void exitClickByExitMSG() override;

    float getBonusRemainTime() const { return bonusRemainTime; }
    void setBonusRemainTime(float seconds) { bonusRemainTime = seconds; }
    // A new waiting view at z-order 20, replacing a shown one / its removal.
    void startWait();
    void stopWait();
    CutomWaitingView* getWaitingView() const { return waitingView; }

    // The bonus button from the record: counter and availability.
    void showBonusBtn();
    void addBonusBtnWithBlueColor(bool available, float secondsSinceClaim);
    void btnBonus();
    void goWheelGame();
    void showSetting();
    void btnStore();
    void btnPromotion();
    void btnAvatar();
    void blockInterface();
    void UnblockInterface();
    // Coins, chips, level and experience from the record.
    void showPlayerValues();

    bool isBlocked() const { return blocked; }
    int getBonusCounter() const { return bonusCounter; }
    bool isBonusAvailable() const { return bonusAvailable; }
    engine::Sprite* getBackground() const { return background; }
    PromotionLayer* getPromotion() const { return promotion; }
    SelectMap* getSelectMap() const { return selectMap; }
    UserNetWork* getUserNetWork() const { return userNetWork; }
    GameSetLayer* getGameSet() const { return gameSet; }
    MessageTip* getMessageTip() const { return messageTip; }
    WheelGameLayer* getWheel() const { return wheel; }

    // "%02d:%02d:%02d" of the whole seconds.
    static std::string countdownText(float seconds);
    // The bonus button's normal and selected pictures for a counter and availability.
    static std::pair<std::string, std::string> bonusImages(int counter, bool available);

    void onEnter() override;
    void onExit() override;

    static constexpr int kSceneTag = 123;
    static constexpr int kLayerTag = 124;
    static constexpr int kWaitingViewZOrder = 20;

    enum Tag {
        TagMainMenu = 2,
        TagAvatarMenu = 1001,
        TagBonusAnimation = 9999,
        TagBonusMenu = 10000,
        TagBonusTime = 10001,
        TagCoins = 10002,
        TagLevel = 10003,
        TagExpBar = 10004,
        TagExpLabel = 10005,
        TagChips = 10011,
        TagGameSet = 1800,
        TagShop = 1801,
        TagPromotion = 1805,
        TagMessageTip = 1802,
        TagWheel = 1803,
    };
    enum MenuTag { BtnStore = 1, BtnSet = 3, BtnMoreGames = 4 };

    static constexpr float kBonusInterval = 10800;
    static constexpr const char* kCountdownKey = "MainScene::bonusCountdown";
    static constexpr const char* kBonusPath = "/kestrel/SlotMachine/messagemanager.php";
    static constexpr const char* kBonusBody =
        "MessageSubject=You receive a gift&MessageContent=&MessageType=3&MessageGiftNum=1&ReceiverUserName=&"
        "MessageOperator=SendMessager";
    static constexpr const char* kBonusReportPath = "/kestrel/SlotMachine/wheelrecord.php";

  private:
    void bonusCountdown(float dt);
    void bonusReplied(const std::string& body);
    void bonusFailed();
    void buildMainMenu();
    void showAvatarBtn();
    void setInterfaceEnabled(bool enabled);
    void showPromotion(int zOrder);

    engine::Sprite* background = nullptr;
    float bonusRemainTime = 0;
    SelectMap* selectMap = nullptr;
    UserNetWork* userNetWork = nullptr;
    bool blocked = false;
    int bonusCounter = 0;
    bool bonusAvailable = false;
    CutomWaitingView* waitingView = nullptr;
    GameSetLayer* gameSet = nullptr;
    PromotionLayer* promotion = nullptr;
    MessageTip* messageTip = nullptr;
    WheelGameLayer* wheel = nullptr;
    engine::Label* bonusTimeLabel = nullptr;
};
