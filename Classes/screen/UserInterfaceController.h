#pragma once

#include <string>

#include "account/GameSetDelegate.h"
#include "account/GuestRegisterViewDelegate.h"
#include "bonus/WheelGameDelegate.h"
#include "engine/2d/Layer.h"
#include "engine/base/Array.h"
#include "engine/base/RefPtr.h"
#include "screen/MessageTipDelegate.h"
#include "slot/InputData.h"
#include "slot/InputDataRule.h"
#include "slot/LinesRulesData.h"
#include "slot/ResultElement.h"
#include "slot/UserInterfaceDelegate.h"
#include "store/ShopLayerDeleaget.h"

class GameInfoDelegate;

// The slot screen's controller as the spin controller needs it: the player's
// lines and bet (InputData), the active paylines, the button lock and the
// end-of-spin and presentation hand-offs. The drawn panel, top bar and payline
// layer are not here yet; what they would show is kept in plain fields, and
// the static display of the winning lines reports its end after the same 4 s
// the payline layer takes, so the presentation cycle runs as on the real
// screen.
class UserInterfaceController : public engine::Layer,
                                public UserInterfaceDelegate,
                                public MessageTipDelegate,
                                public WheelGameDelegate,
                                public GameSetDelegate,
                                public GuestRegisterViewDelegate,
                                public ShopLayerDeleaget {
  public:
    ENGINE_CREATE_FUNC(UserInterfaceController)
    bool init() override { return engine::Layer::init(); }
    const char* getClassName() const override { return "UserInterfaceController"; }

    // Lines at the last step, the bet at the machine's initial bet.
    void init(GameInfoDelegate* delegate);

    InputData* getInputData() const { return _IPData.get(); }
    LinesRulesData* getLinesRulesData() const { return _LRData.get(); }

    // Start of play as the Spin button does it (buttons off, win reset,
    // paylines filled, the spin controller told).
    void spinBtnSelected() override;
    // The static display of all winning lines is over.
    void showAllLinesOver() override;

    void turnFinished();
    void turnFinishedDouble();
    void showWinCent(float win);
    void showPlayerDataInfo();
    void disabeUIBTN(bool disable);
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
    // The panel's win light, the top bar's experience glow, the payline layer's sparks.
    void lightWhenWinCoins() { ++winLights; }
    void lightWhenExperenceChange() { ++experienceGlows; }
    void removeParticleEffect() {}
    void setSpunByButton(bool spun) { spunByButton = spun; }

    // What the drawn widgets would show.
    bool isSpinning() const { return spinning; }
    bool isWinLinesEnabled() const { return winLinesEnabled; }
    bool isPlayEnabled() const { return playEnabled; }
    bool isSpunByButton() const { return spunByButton; }
    bool isDoublesReelTriggered() const { return doublesReelTriggered; }
    bool isSmallGameTriggered() const { return smallGameTriggered; }
    float getShownMoney() const { return shownMoney; }
    int getShownLevel() const { return shownLevel; }
    int getBoosterCount() const { return boosterCount; }
    int getBoosterMultiple() const { return boosterMultiple; }
    const std::string& getBoosterImage() const { return boosterImage; }
    engine::Array* getShownLines() const { return shownLines.get(); }
    ResultElement* getFramedLine() const { return framedLine.get(); }
    int getWinLights() const { return winLights; }
    int getExperienceGlows() const { return experienceGlows; }

    void exitShopLayer() override;

    UserInterfaceController();

  private:
    GameInfoDelegate* delegate = nullptr;
    engine::RefPtr<InputData> _IPData;
    engine::RefPtr<InputDataRule> rules;
    engine::RefPtr<LinesRulesData> _LRData;
    engine::RefPtr<engine::Array> shownLines;
    engine::RefPtr<ResultElement> framedLine;
    float shownMoney = 0;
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
    bool playEnabled = true;
    bool spunByButton = false;
    int winLights = 0;
    int experienceGlows = 0;
};
