#pragma once

#include <functional>
#include <string>

#include "account/ServerRequest.h"
#include "engine/2d/Layer.h"
#include "engine/base/Array.h"
#include "engine/base/RefPtr.h"
#include "slot/GameInfoDelegate.h"
#include "slot/GameResultController.h"
#include "slot/SpinResult.h"

class TurnAnimation;
class UserInterfaceController;
class ResultElement;
class SmallGames;
class WheelGameLayer;
class MessageTip;
class GameSetLayer;
class GuestRegisterView;
class ShopLayer;

// The slot-machine scene's spin controller. It builds the machine's screen
// (background, reels, control panel), and runs every spin: the outcome is
// drawn and evaluated on the device when the spin starts, the win is
// computed with the selected booster, stake and win are reported to the
// server, and only a spin the server accepts ("2") stops the reels on the
// drawn window; every other answer stops them on win-free filler. Balances,
// level and booster counts are never changed here: they come back in the
// reply's user record.
//
// After an accepted spin the controller presents it: the win, all winning
// lines at once, then the symbol lighting cycle (bonus result, doubles-reel
// result, each line win in turn, all lines again, for as long as no new spin
// starts), the pick bonus game and the doubles-reel award at most once each.
//
// Decisions:
// - A spin reply that is not JSON, or an accepted reply whose "userinfo" the
//   player record cannot take, is handled as a refused spin: filler, the last
//   balance received, buttons back. Showing a win the record does not hold
//   would be showing money the server never confirmed.
// - A new evaluation clears the three lighting flags, so a presentation cut
//   short by a new spin cannot steer the next one.
// - The doubles-reel award panel is asked for once per evaluated result; the
//   lighting cycle comes back to the doubles-reel result every round, the
//   award does not.
// - The level-up rule starts the download queue only for levels 4, 8, ..., 60.
class GameInfo : public engine::Layer, public GameInfoDelegate {
  public:
    // Child tags (z-orders in the source).
    enum Tag {
        TagBackground = 1,
        TagTurnAnimation = 2,
        TagUIController = 4,
        TagSmallGames = 5,
        TagShop = 9,
        TagWheel = 10,
        TagMessageTip = 11,
        TagGameSet = 12,
        TagGuestRegister = 14,
    };

    static constexpr const char* kSpinReportPath = "/kestrel/SlotMachine/gameprocess_.php";
    static constexpr const char* kSpinReportTag = "POST test";

    ENGINE_CREATE_FUNC(GameInfo)
    bool init() override;
    const char* getClassName() const override { return "GameInfo"; }
    ~GameInfo() override;

    TurnAnimation* GetTurnAnimation() const { return _turnAnimation; }
    UserInterfaceController* getUIController() const { return _UIController; }
    GameResultController* getGameResultController() const { return _gameResultController; }

    // Evaluation, win and report of a drawn window (five column arrays of IconObject).
    void handleResult(engine::Array* window);
    // The body of the spin report for the current evaluation, without sending it.
    std::string spinReportBody() const;
    void onHttpRequestCompleted(const ServerRequest::Reply& reply);
    void onHttpRequestFailed();

    // --- GameInfoDelegate
    void startTurn() override;
    void handleValidReuslt() override;
    void stopLinesAnim() override;
    void allLinesDisappear() override;
    void TurnFinished(bool shown) override;
    void lightAnimationFinished() override;
    void goBooster(int type, const char* image) override;
    void doubleNumber() override;
    void doubleTimesMessageTip(MessageTipDelegate* delegate, int count) override;
    void leaveUPMessageTip(MessageTipDelegate* delegate, int level, float reward) override;
    void messageTip(MessageTipDelegate* delegate, MessageTipType type) override;
    void exitMessageTip() override;
    void enterWheelGame(WheelGameDelegate* delegate) override;
    void exitWheelGame() override;
    void enterGameSetLayer(GameSetDelegate* delegate) override;
    void exitGameSetLayer() override;
    void exitSmallGame() override;
    void enterGuestRegisterView(GuestRegisterViewDelegate* delegate) override;
    void exitGuestRegisterView() override;
    void enterShopLayer(ShopLayerDeleaget* delegate) override;
    void exitShopLayer() override;

    int getBoosterType() const { return boosterType; }
    float getTotalWin() const { return totalWin; }
    // Which results the light cycle shows: the line wins, the bonus symbols or the doubles reel.
    enum class DisplayPhase { LineWins = 1, Bonus = 2, DoublesReel = 3 };
    DisplayPhase getDisplayPhase() const { return displayPhase; }
    bool isBoosted() const { return boosted; }
    SmallGames* getSmallGames() const { return smallGames; }
    MessageTip* getMessageTip() const { return messageTipLayer; }

    // The download queue's start and its "is machine n ready" question, as the
    // level-up panel uses them: DLMRQueue's by default; null restores that.
    static void setDownloadQueueStart(std::function<void()> start);
    static void setMapUnlockCheck(std::function<bool(int)> check);

    // The light cycle's process-wide state.
    static int curShowLightNum;
    static int curShowLightNumForSmallGame;
    static int curShowLightNumForFreePlayGame;
    static bool isLightForLineForWinGame;
    static bool isLightForFreePlay;
    static bool isLightForSmallGame;

  private:
    void stopLightForLineAndIcon();
    void stopOnFiller();
    void sendSpinReport();
    void loopAnimateForGameResult();
    void showActionAnimateForLineAndIconWithResultElement(ResultElement* result);
    void showActionIconForSmallGame();
    void showActionIconForFreePlay();
    void showActionIconForWinGame();
    void goSmallGame();
    void doubleHandleTimer();
    void UpdataInfo(const char* image);
    void replaceMessageTip();
    // The panels over the reels (store, wheel, settings, guest form, message
    // panel): one of each kind at a time, opened afresh under its own tag.
    template <class Panel>
    Panel* openPanel(Panel*& held, int tag, int z) {
        closePanel(held, tag);
        held = Panel::create();
        addChild(held, z, tag);
        return held;
    }
    template <class Panel>
    void closePanel(Panel*& held, int tag) {
        removeChildByTag(tag, true);
        held = nullptr;
    }
    // The player's count of the booster of `type` (0, 3, 5 or 10).
    int boosterCount(int type) const;

    GameResultController* _gameResultController = nullptr;
    UserInterfaceController* _UIController = nullptr;
    TurnAnimation* _turnAnimation = nullptr;
    DisplayPhase displayPhase = DisplayPhase::LineWins;
    SmallGames* smallGames = nullptr;
    WheelGameLayer* wheel = nullptr;
    MessageTip* messageTipLayer = nullptr;
    GameSetLayer* settings = nullptr;
    GuestRegisterView* guestRegister = nullptr;
    ShopLayer* shop = nullptr;
    int boosterType = 0;
    float totalWin = 0;
    bool boosted = false;
    std::string timesType = "0";
};
