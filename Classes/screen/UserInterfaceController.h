#pragma once

#include <string>

#include "account/GameSetDelegate.h"
#include "account/GuestRegisterViewDelegate.h"
#include "bonus/WheelGameDelegate.h"
#include "engine/2d/Layer.h"
#include "engine/base/Array.h"
#include "engine/base/RefPtr.h"
#include "screen/BoostersLayerDelegate.h"
#include "screen/MessageTipDelegate.h"
#include "screen/RulesInfoDelegate.h"
#include "slot/InputData.h"
#include "slot/InputDataRule.h"
#include "slot/LinesRulesData.h"
#include "slot/UserInterfaceDelegate.h"
#include "store/ShopLayerDeleaget.h"

class GameInfoDelegate;
class LinesLayer;
class ResultElement;
class BoostersLayer;
class RulesInfoLayer;
class UserInterfaceLayer;
class UserInterfaceTopLayer;

// The slot screen's controller: the bottom control panel, the top bar and the
// payline layer, the player's line count and bet per line (limited to what
// the balance affords and the level allows), the start of every spin, the
// display of wins, balance, level, experience, chips and boosters, and the
// panels opened from the screen. The game logic is reached through
// GameInfoDelegate (the spin controller); the widgets report through
// UserInterfaceDelegate and the panels' own interfaces.
//
// Idle: buttons on. Start of play: every button and the payline touches off
// until turnFinished / turnFinishedDouble, which leave them off while the
// balance is short (the coins-not-enough panel or the store is open) or a
// level-up panel is due. Every dialog disables all buttons while open; its
// close callback enables them again.
//
// Decisions:
// - "Bet_Init_Score" missing, unreadable or matching no bet step: the bet
//   starts at the first bet step (1 when the machine has no bet steps). A
//   "Probability.plist" that cannot be read at all starts it at 1, or at the
//   first step when 1 is no step.
// - A machine without line steps plays 1 line; one without bet steps keeps
//   the initial bet, and the bet button leaves it alone.
// - The highest affordable line step is the last step whose line count the
//   balance covers at the current bet, whatever the steps are (machine 1
//   steps 1, 3, 5, ...); for steps 1, 2, 3, ... this is the balance over the
//   bet, minus one.
// - Affordability with a bet or line count of 0 (a broken rules file) allows
//   every step instead of dividing by zero.
// - A result without a payline (the scatter and bonus results the spin
//   controller lights in turn) only clears the line drawings.
// - A payline button naming the line count already set still redraws its
//   patterns: the press has cleared them.
// - A booster chosen on an earlier slot screen (the choice is process-wide)
//   is handed to the spin controller when the screen starts, so the panel
//   and the spins agree from the first spin on.
// - The total-bet text handed to the host on every Spin press is the label's
//   text as shown; the desktop host only logs it.
class UserInterfaceController : public engine::Layer,
                                public UserInterfaceDelegate,
                                public BoostersLayerDelegate,
                                public MessageTipDelegate,
                                public RulesInfoDelegate,
                                public WheelGameDelegate,
                                public GameSetDelegate,
                                public GuestRegisterViewDelegate,
                                public ShopLayerDeleaget {
  public:
    enum ChildTag { TagRulesLayer = 7, TagBoostersLayer = 13 };

    ENGINE_CREATE_FUNC(UserInterfaceController)
    bool init() override { return engine::Layer::init(); }
    const char* getClassName() const override { return "UserInterfaceController"; }
    ~UserInterfaceController() override;

    // Builds the payline layer, the panel and the top bar; lines at the last
    // step, the bet at the machine's initial bet; shows the player's record.
    void init(GameInfoDelegate* delegate);

    // --- UserInterfaceDelegate
    void payTableBtnSelected() override;
    void linesPlusBtnSelected() override;
    void linesSubBtnSelected() override;
    void betPlusBtnSelected() override;
    void betSubBtnSelected() override;
    void maxLinesBtnSelected() override;
    void spinBtnSelected() override;
    void addBoostersLayer(int) override;
    void levelUp() override {}
    void shopBtnSelected() override;
    void wheelBtnSelected() override;
    void backBtnSelected() override;
    void setBtnSelected() override;
    void linesChanged() override;
    void betsChanged() override;
    void totalBetsChanged() override;
    void winsChanged() override;
    void linesMenuPress(int lines) override;
    void touchForStartPlay() override;
    void showAllLinesOver() override;

    // --- called by the spin controller and the bonus game
    void turnFinished();
    void turnFinishedDouble();
    void showWinCent(float win);
    void showPlayerDataInfo();
    // The coin balance: kept as a number for the line and bet limits, handed
    // to the top bar with the win it celebrates (which is then spent).
    void showTotalMoney(const std::string& money);
    void disabeUIBTN(bool disable);
    // ResultElement list / one ResultElement.
    void showAllStaticLines(engine::Array* results);
    void showFrameLines(ResultElement* result);
    void clearnLines();
    void showDoublesTip(int count, float unused, int multiple, const std::string& image);
    void touchOffDoublesReel() { doublesReelTriggered = true; }
    void touchOffSmallGame() { smallGameTriggered = true; }
    void DoublesReelSoundOff() { doublesReelTriggered = false; }
    void SmallGameSoundOff() { smallGameTriggered = false; }
    void showUpgradeTip(float reward, int level);
    void doubleCureTimesTip(int count) { pendingDoublesTimes = count; }
    void doubleTimesTip();
    bool inspectorPlayEnable();
    void lightWhenWinCoins();
    void lightWhenExperenceChange();
    // The payline layer's sparks, stopped with the win display.
    void removeParticleEffect();
    void setSpunByButton(bool spun) { spunByButton = spun; }

    // --- BoostersLayerDelegate
    void DisplayTimesNum(int times, const char* image) override;
    void exitBooster() override;
    // --- MessageTipDelegate
    void messageTipReturnGame() override;
    void messageTipOpenShop() override;
    void messageTipDoubleTimesReturnGame() override;
    void messageTipForGoNextLevelMap(int map) override;
    void messageTipForCoinsNotEngouht() override;
    // --- RulesInfoDelegate
    void returnGame() override;
    // --- WheelGameDelegate
    void exitWheelLayer() override;
    void wheelRunFinished() override;
    void changeUIDataWhenWheelFinish() override;
    // --- GameSetDelegate
    void exitGameSet() override;
    void bindingAccount() override;
    // --- GuestRegisterViewDelegate
    void calledWhenGuestRegisterGoBackClick() override;
    void calledWhenGuestRegisterSuccessAndLoginSuccess() override;
    void calledWhenGuestRegisterSuccessAndLoginFailed() override;
    // --- ShopLayerDeleaget
    void refreshShowWhenShopChanged() override;
    void exitShopLayer() override;

    // --- the parts and the state, for the scene's owner and tests
    InputData* getInputData() const { return _IPData.get(); }
    InputDataRule* getInputDataRule() const { return rules.get(); }
    LinesRulesData* getLinesRulesData() const { return _LRData.get(); }
    UserInterfaceLayer* getPanel() const { return panel; }
    UserInterfaceTopLayer* getTopBar() const { return topBar; }
    LinesLayer* getLinesLayer() const { return _LLayer; }
    BoostersLayer* getBoostersLayer() const { return boostersLayer.get(); }
    RulesInfoLayer* getRulesLayer() const { return rulesLayer; }
    int getCurLinesIndex() const { return curLinesIndex; }
    int getMaxLinesIndex() const { return maxLinesIndex; }
    int getCurBetIndex() const { return curBetIndex; }
    int getMaxBetIndex() const { return maxBetIndex; }
    bool isSpinning() const { return spinning; }
    bool isWinLinesEnabled() const { return winLinesEnabled; }
    bool isPlayEnabled() const { return playEnabled; }
    bool isSpunByButton() const { return spunByButton; }
    bool isDoublesActive() const { return doublesActive; }
    bool isDoublesReelTriggered() const { return doublesReelTriggered; }
    bool isSmallGameTriggered() const { return smallGameTriggered; }
    bool isUpgradePending() const { return upgradePending; }
    float getShownMoney() const { return shownMoney; }
    float getPendingWin() const { return pendingWin; }
    int getShownLevel() const { return shownLevel; }
    int getBoosterCount() const { return boosterCount; }
    int getBoosterMultiple() const { return boosterMultiple; }
    const std::string& getBoosterImage() const { return boosterImage; }
    // The results last handed to showAllStaticLines and showFrameLines.
    engine::Array* getShownLines() const { return shownLines.get(); }
    ResultElement* getFramedLine() const { return framedLine.get(); }
    int getWinLights() const { return winLights; }
    int getExperienceGlows() const { return experienceGlows; }

    // Affordability (recomputed before every step of lines or bet).
    void recomputeMaxLinesIndex();
    void recomputeMaxBetIndex();

    UserInterfaceController();

  private:
    void startPlay();
    void askForUpgradeTip();
    void setLinesAtIndex(int index);
    void setBetAtIndex(int index);

    UserInterfaceLayer* panel = nullptr;
    UserInterfaceTopLayer* topBar = nullptr;
    LinesLayer* _LLayer = nullptr;
    GameInfoDelegate* delegate = nullptr;
    engine::RefPtr<InputData> _IPData;
    engine::RefPtr<InputDataRule> rules;
    engine::RefPtr<LinesRulesData> _LRData;
    engine::RefPtr<engine::Array> shownLines;
    engine::RefPtr<ResultElement> framedLine;
    engine::RefPtr<BoostersLayer> boostersLayer;
    // Made with new and released when it is removed.
    RulesInfoLayer* rulesLayer = nullptr;

    int curLinesIndex = 0;
    int maxLinesIndex = 0;
    int lastLinesIndex = 0;
    int curBetIndex = 0;
    int maxBetIndex = 0;
    int lastBetIndex = 0;
    int curLines = 0;
    float curBet = 0;
    float shownMoney = 0;
    float pendingWin = 0;
    int shownLevel = 0;
    int boosterCount = 0;
    int boosterMultiple = 2;
    std::string boosterImage;
    int pendingDoublesTimes = 0;
    int upgradeLevel = 0;
    float upgradeReward = 0;
    bool upgradePending = false;
    bool spinning = false;
    bool winLinesEnabled = false;
    bool doublesActive = false;
    bool doublesReelTriggered = false;
    bool smallGameTriggered = false;
    bool firstLinesUpdate = false;
    bool firstMoneyUpdate = false;
    bool playEnabled = true;
    bool spunByButton = false;
    int winLights = 0;
    int experienceGlows = 0;
};
