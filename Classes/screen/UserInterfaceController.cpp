/*
 * Stands between the slot screen's widgets and the game behind the delegate. Button presses change
 * lines and bet through _IPData, and the ...Changed methods copy its values into curLines and
 * curBet and refresh the labels. A spin runs through startPlay, then the win and money updates,
 * then turnFinished, which may open the level-up panel. Panels and sub-screens follow one pattern:
 * disabeUIBTN(true) on opening, disabeUIBTN(false) when they report back. The flags playEnabled
 * and upgradePending keep the buttons off when a spin ends while such a panel is due or open.
 */
#include "screen/UserInterfaceController.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "account/PlayerData.h"
#include "app/GameScene.h"
#include "app/MusicManager.h"
#include "app/PathHandler.h"
#include "app/SceneControl.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Log.h"
#include "engine/base/Plist.h"
#include "screen/BoostersLayer.h"
#include "screen/LinesLayer.h"
#include "screen/RulesInfoLayer.h"
#include "screen/ScreenNumberText.h"
#include "screen/UserInterfaceLayer.h"
#include "screen/UserInterfaceTopLayer.h"
#include "slot/GameInfoDelegate.h"
#include "slot/ResultElement.h"
#include "slot/SlotResourcePath.h"

namespace {

// Without a game scene the first machine is assumed.
int mapLevel() {
    GameScene* scene = GameScene::shareDefault();
    return scene ? scene->getCurMapLevel() : 1;
}

// The machine's starting bet per line; `known` is false when the file holds no
// "Bet_Init_Score". A file that cannot be read starts the bet at 1.
float initialBet(bool& known) {
    const std::string path = mapLevel() == 1 ? SlotResourcePath::probabilityFilePath()
                                             : PathHandler::pathWithFileName("Probability.plist", true);
    engine::RefPtr<engine::Dictionary> table = engine::Plist::readDictionary(path);
    if (!table) {
        // Reported as known, so init looks up the step for a bet of 1 instead of simply taking the
        // first step.
        known = true;
        return 1.0f;
    }
    known = table->hasKey("Bet_Init_Score");
    return table->floatForKey("Bet_Init_Score", 1.0f);
}

PlayerInfo* playerInfo() {
    PlayerData* data = PlayerData::sharePlayerData();
    return data ? data->getPlayerInfo() : nullptr;
}

void playEffect(const char* key) {
    MusicManager::playEffectMusic(MusicManager::soundForKey(key));
}

}  // namespace

UserInterfaceController::UserInterfaceController() = default;

UserInterfaceController::~UserInterfaceController() {
    // The reference from new is still held if the rules pages are open at this point; returnGame
    // gives it up otherwise.
    if (rulesLayer) rulesLayer->release();
}

// The order matters: the widgets exist before any value is set, because the value callbacks write
// to them, and lines and bet are set before showPlayerDataInfo, which passes their product to the
// top bar.
void UserInterfaceController::init(GameInfoDelegate* owner) {
    delegate = owner;

    _LLayer = LinesLayer::create();
    addChild(_LLayer);
    _LLayer->init(this);
    panel = UserInterfaceLayer::create();
    addChild(panel);
    panel->init(this);
    topBar = UserInterfaceTopLayer::create();
    addChild(topBar);
    topBar->init(this);

    _IPData = InputData::create(this);
    rules = InputDataRule::create();
    _LRData = LinesRulesData::create();
    shownLines = engine::Array::create();
    boostersLayer = BoostersLayer::create();
    boostersLayer->initBoostersLayer(this, 1);

    const std::vector<int>& lines = rules->getLinesSteps();
    const std::vector<float>& bets = rules->getBetsSteps();
    // Indexes count from 0, so 30 steps give 29; an empty list gives 0 and not -1.
    lastLinesIndex = maxLinesIndex = curLinesIndex = std::max(0, static_cast<int>(lines.size()) - 1);
    lastBetIndex = maxBetIndex = std::max(0, static_cast<int>(bets.size()) - 1);
    curBetIndex = 0;
    spinning = winLinesEnabled = doublesActive = doublesReelTriggered = smallGameTriggered = false;
    upgradePending = spunByButton = false;
    playEnabled = true;
    shownMoney = pendingWin = upgradeReward = 0;
    shownLevel = boosterCount = pendingDoublesTimes = upgradeLevel = 0;

    firstLinesUpdate = true;
    firstMoneyUpdate = true;
    if (lines.empty()) engine::log("UserInterfaceController: the machine has no line steps");
    // The game starts on the highest line step, or on 1 line when there are no steps.
    _IPData->setLines(lines.empty() ? 1 : lines.back());

    bool known = false;
    float bet = initialBet(known);
    if (!bets.empty()) {
        // A file without a starting bet means the first step. An index past the end, the sign of a
        // bet that is no step, also falls back to the first one. With no steps at all the file's
        // bet is used as it is.
        int index = known ? rules->inspectorBets(bet) : 0;
        if (index >= static_cast<int>(bets.size())) {
            engine::log("UserInterfaceController: initial bet %g is no bet step", static_cast<double>(bet));
            index = 0;
        }
        bet = bets[static_cast<size_t>(index)];
    }
    _IPData->setBets(bet);
    showPlayerDataInfo();
    // Zero means that no multiplier is chosen; any other value goes to the delegate just as if it
    // had been picked in the boosters layer.
    if (const int chosen = BoostersLayer::chosenMultiplier())
        DisplayTimesNum(chosen, BoostersLayer::imageFor(chosen));
}

// --- affordability

void UserInterfaceController::recomputeMaxLinesIndex() {
    const std::vector<int>& steps = rules->getLinesSteps();
    // Guards the division below; with no bet every line step is open.
    if (curBet <= 0) {
        maxLinesIndex = lastLinesIndex;
        return;
    }
    // The whole number of lines the balance covers at this bet; the highest
    // step not above it. With steps 1, 2, 3, ... that is that number minus one.
    const float covered = shownMoney / curBet;
    // A balance of 50 at a bet of 20 covers 2.5 lines, so steps 1, 2, 3 give index 1. A balance
    // that covers no step still gives index 0, so the first step can always be selected.
    int index = 0;
    for (size_t i = 0; i < steps.size(); ++i) {
        if (static_cast<float>(steps[i]) <= covered) index = static_cast<int>(i);
    }
    maxLinesIndex = std::max(0, std::min(lastLinesIndex, index));
}

// Finds the highest bet the balance covers on the current lines, and relies on the steps being in
// ascending order. With 90 coins on 30 lines each line may cost 3, so steps 1, 2, 5 stop at 5 and
// give index 1. An exact match is affordable, and if no step is too high the last one stands.
// leaveMaxBets then decides the final limit from the player's level and this index.
void UserInterfaceController::recomputeMaxBetIndex() {
    const std::vector<float>& bets = rules->getBetsSteps();
    const float perLine =
        curLines > 0 ? shownMoney / static_cast<float>(curLines) : std::numeric_limits<float>::max();
    int index = lastBetIndex;
    for (size_t i = 0; i < bets.size(); ++i) {
        if (bets[i] > perLine) {
            index = i == 0 ? 0 : static_cast<int>(i) - 1;
            break;
        }
        if (bets[i] == perLine) {
            index = static_cast<int>(i);
            break;
        }
    }
    maxBetIndex = InputDataRule::leaveMaxBets(shownLevel, index);
}

// Clamps the index, so callers may pass a limit without checking it against the list.
void UserInterfaceController::setLinesAtIndex(int index) {
    const std::vector<int>& lines = rules->getLinesSteps();
    if (lines.empty()) return;
    index = std::max(0, std::min(index, static_cast<int>(lines.size()) - 1));
    curLinesIndex = index;
    _IPData->setLines(lines[static_cast<size_t>(index)]);
}

void UserInterfaceController::setBetAtIndex(int index) {
    const std::vector<float>& bets = rules->getBetsSteps();
    if (bets.empty()) return;
    index = std::max(0, std::min(index, static_cast<int>(bets.size()) - 1));
    curBetIndex = index;
    _IPData->setBets(bets[static_cast<size_t>(index)]);
}

// --- panel buttons

void UserInterfaceController::payTableBtnSelected() {
    // Closes pages that are still open, so their reference is not lost when rulesLayer is
    // overwritten. This comes before the buttons are disabled because returnGame enables them.
    if (rulesLayer) returnGame();
    disabeUIBTN(true);
    rulesLayer = new RulesInfoLayer(this);
    addChild(rulesLayer, 0, TagRulesLayer);
    playEffect("EFFECT_MUSIC_PLAYTABLE");
}

// Plus and minus run in a ring over the affordable steps: with a limit of 4, plus on step 4 goes
// to 0 and minus on step 0 goes to 4. The limit is worked out on each press, since the balance or
// the bet may have changed since the last one.
void UserInterfaceController::linesPlusBtnSelected() {
    winLinesEnabled = false;
    recomputeMaxLinesIndex();
    int next = curLinesIndex + 1;
    if (next > maxLinesIndex) next = 0;
    setLinesAtIndex(next);
    playEffect("EFFECT_MUSIC_LINES_ADD");
}

void UserInterfaceController::linesSubBtnSelected() {
    winLinesEnabled = false;
    recomputeMaxLinesIndex();
    int next = curLinesIndex - 1;
    if (next < 0) next = maxLinesIndex;
    setLinesAtIndex(next);
}

void UserInterfaceController::betPlusBtnSelected() {
    recomputeMaxBetIndex();
    int next = curBetIndex + 1;
    if (next > maxBetIndex) next = 0;
    setBetAtIndex(next);
    playEffect("EFFECT_MUSIC_BETS_ADD");
}

void UserInterfaceController::betSubBtnSelected() {
    recomputeMaxBetIndex();
    int next = curBetIndex - 1;
    if (next < 0) next = maxBetIndex;
    setBetAtIndex(next);
}

// Takes the most lines the balance covers, not the most the machine has, and spins at once.
void UserInterfaceController::maxLinesBtnSelected() {
    recomputeMaxLinesIndex();
    setLinesAtIndex(maxLinesIndex);
    MusicManager::stopBgMusic();
    playEffect("EFFECT_MUSIC_MAX_LINES");
    startPlay();
}

void UserInterfaceController::spinBtnSelected() {
    spunByButton = true;
    topBar->stopAndRemoveMoneyAction();
    MusicManager::stopBgMusic();
    playEffect("EFFECT_MUSIC_SPIN");
    startPlay();
}

void UserInterfaceController::touchForStartPlay() {
    startPlay();
}

// Locks the buttons and clears the last spin's wins and level-up before handleValidReuslt. A
// level-up that showUpgradeTip records from then on therefore lasts until turnFinished.
void UserInterfaceController::startPlay() {
    disabeUIBTN(true);
    _IPData->resetWins();
    if (delegate) delegate->startTurn();
    _LRData->addLinesRules(_IPData->getLines());
    _LLayer->resetLinesSelectedIndex();
    spinning = true;
    winLinesEnabled = false;
    upgradePending = false;
    upgradeLevel = 0;
    upgradeReward = 0;
    _LLayer->LinesLayerIsTouchEnabled(false);
    // Chosen on each spin, so the music follows doublesActive as showDoublesTip last left it.
    MusicManager::playBgMusic(MusicManager::soundForKey(doublesActive ? "MUSIC_BG_DOUBLE" : "MUSIC_BG"));
    if (delegate) delegate->handleValidReuslt();
}

void UserInterfaceController::addBoostersLayer(int) {
    disabeUIBTN(true);
    // The layer is held by the controller and reused, so a second request while it is open must
    // not add it again. Its labels are refreshed on each opening.
    if (boostersLayer->getParent()) return;
    boostersLayer->setTag(TagBoostersLayer);
    boostersLayer->Boostres_addLabelTTf();
    addChild(boostersLayer.get());
}

void UserInterfaceController::shopBtnSelected() {
    disabeUIBTN(true);
    // Makes turnFinishedDouble keep the buttons off if a spin ends while the shop is open;
    // exitShopLayer lifts it.
    playEnabled = false;
    if (delegate) delegate->enterShopLayer(this);
}

void UserInterfaceController::wheelBtnSelected() {
    if (delegate) delegate->stopLinesAnim();
    disabeUIBTN(true);
    MusicManager::playEffectMusic("shop.ogg");
    if (delegate) delegate->enterWheelGame(this);
}

void UserInterfaceController::backBtnSelected() {
    MusicManager::playEffectMusic("lobby.ogg");
    if (SceneControl* scenes = SceneControl::shareScene()) scenes->goMainScene();
}

void UserInterfaceController::setBtnSelected() {
    disabeUIBTN(true);
    if (delegate) delegate->stopLinesAnim();
    if (delegate) delegate->enterGameSetLayer(this);
}

// --- values

void UserInterfaceController::linesChanged() {
    curLines = _IPData->getLines();
    // Falls back to 0 while rules is null, as it is when init creates _IPData.
    curLinesIndex = rules ? rules->inspectorLines(curLines) : 0;
    panel->updateLinesNum(ScreenNumberText::intText(curLines));
    _LLayer->updateLines(curLines, firstLinesUpdate);
    firstLinesUpdate = false;
}

void UserInterfaceController::betsChanged() {
    curBet = _IPData->getBets();
    curBetIndex = rules ? rules->inspectorBets(curBet) : 0;
    panel->updateBetsNum(ScreenNumberText::streamText(curBet));
}

void UserInterfaceController::totalBetsChanged() {
    panel->updateTotalBetsNum(ScreenNumberText::streamText(_IPData->getTotalBets()));
}

void UserInterfaceController::winsChanged() {
    panel->updateWinsNum(ScreenNumberText::streamText(_IPData->getWins()));
}

// During a spin the choice is taken without stopping the line animation.
void UserInterfaceController::linesMenuPress(int lines) {
    if (!spinning) {
        winLinesEnabled = false;
        if (delegate) delegate->stopLinesAnim();
    }
    const int before = _IPData->getLines();
    _IPData->setLines(lines);
    // Choosing the current number again changes no value, so the refresh is called directly to
    // have the line layer redraw its lines.
    if (before == lines) linesChanged();
    playEffect("EFFECT_MUSIC_LINES_ADD");
}

void UserInterfaceController::showAllLinesOver() {
    if (winLinesEnabled && delegate) delegate->allLinesDisappear();
}

// --- end of a spin and its presentation

void UserInterfaceController::turnFinished() {
    // Ends the spin first and then opens the level-up panel, as the first step may enable the
    // buttons that the panel has to lock. When turnFinishedDouble is called alone,
    // messageTipDoubleTimesReturnGame opens that panel instead.
    turnFinishedDouble();
    if (upgradePending) askForUpgradeTip();
}

// A pending level-up keeps the buttons off: its panel follows the doubles-reel panel.
void UserInterfaceController::turnFinishedDouble() {
    winLinesEnabled = true;
    disabeUIBTN(false);
    spinning = false;
    _LLayer->LinesLayerIsTouchEnabled(true);
    MusicManager::stopBgMusic();
    if (!playEnabled) disabeUIBTN(true);
    if (upgradePending) disabeUIBTN(true);
}

void UserInterfaceController::askForUpgradeTip() {
    disabeUIBTN(true);
    if (delegate) delegate->leaveUPMessageTip(this, upgradeLevel, upgradeReward);
}

// Plays at most one sound: the small game's tip goes before the doubles-reel tip, and both before
// the plain win sound. A win of 50 that also triggers the small game plays only the tip. Each flag
// is cleared once its sound has played.
void UserInterfaceController::showWinCent(float win) {
    pendingWin = win;
    if (smallGameTriggered) {
        smallGameTriggered = false;
        playEffect("EFFECT_MUSIC_WINS_SMALLGAME_TIP");
    } else if (doublesReelTriggered) {
        doublesReelTriggered = false;
        playEffect("EFFECT_MUSIC_WINS_DOUBLE_TIP");
    } else if (win > 0) {
        playEffect(doublesActive ? "EFFECT_MUSIC_WINS_DOUBLE" : "EFFECT_MUSIC_WINS");
    }
    _IPData->setWins(win);
}

void UserInterfaceController::showTotalMoney(const std::string& money) {
    // The float copy serves the affordability checks, while the top bar gets the original text.
    // Text that is no number counts as 0.
    shownMoney = static_cast<float>(std::strtod(money.c_str(), nullptr));
    topBar->updateTotalMoney(money, firstMoneyUpdate, static_cast<float>(curLines) * curBet, spunByButton,
                             pendingWin);
    // Hands each win to the top bar once: after showWinCent(50) the next update carries 50 and the
    // one after it 0.
    pendingWin = 0;
    firstMoneyUpdate = false;
}

void UserInterfaceController::showPlayerDataInfo() {
    PlayerInfo* info = playerInfo();
    // Without a player record the shown values stay as they are.
    if (!info) return;
    showTotalMoney(info->getTotalMoney());

    shownLevel = info->getUserGrade();
    topBar->updateGrade(ScreenNumberText::intText(shownLevel));
    topBar->updateExperienceProgress(info->getRateExpOfNextLevelExp());
    // The experience gained so far: 200 needed at a rate of 0.25 shows "50".
    topBar->updateExperience(
        ScreenNumberText::streamText(info->getNextLevelNeedExp() * info->getRateExpOfNextLevelExp()));
    topBar->updateTotalChips(info->getCherry());
    if (delegate) delegate->doubleNumber();
}

// True locks the buttons, while the widgets' own calls take the opposite sense, hence the
// negations. It also sets spinning, so an open panel counts as a spin for linesMenuPress, and
// unlocking allows win lines to be shown again.
void UserInterfaceController::disabeUIBTN(bool disable) {
    panel->disablePlayBtn(!disable);
    topBar->disableTopBtn(!disable);
    _LLayer->disableLinesBtn(!disable);
    spinning = disable;
    _LLayer->LinesLayerIsTouchEnabled(!disable);
    if (!disable) winLinesEnabled = true;
}

void UserInterfaceController::showAllStaticLines(engine::Array* results) {
    if (!winLinesEnabled) return;
    shownLines->removeAllObjects();
    engine::Array* paylines = engine::Array::create();
    for (size_t i = 0; results && i < results->count(); ++i) {
        auto* result = dynamic_cast<ResultElement*>(results->objectAtIndex(i));
        if (!result) continue;
        shownLines->addObject(result);
        // A result without a rule has no payline to draw, but stays in shownLines. A null list
        // ends up as an empty set of lines.
        if (result->getRule()) paylines->addObject(result->getRule());
    }
    _LLayer->showAllWinLines(paylines);
}

void UserInterfaceController::showFrameLines(ResultElement* result) {
    if (!winLinesEnabled || !result) return;
    framedLine = result;
    // Wins without a payline are framed by their cells alone.
    if (result->getRule())
        _LLayer->showFrameWinLines(result->getRule(), result->getCells());
    else
        _LLayer->showFrameSmallGame(result->getCells());
}

void UserInterfaceController::clearnLines() {
    shownLines->removeAllObjects();
    framedLine = nullptr;
    _LLayer->resetLinesSelectedIndex();
}

void UserInterfaceController::removeParticleEffect() {
    _LLayer->removeParticleEffect();
}

void UserInterfaceController::lightWhenWinCoins() {
    ++winLights;
    panel->lightWhenWinCoins();
}

void UserInterfaceController::lightWhenExperenceChange() {
    ++experienceGlows;
    topBar->lightWhenExperenceChange();
}

void UserInterfaceController::showDoublesTip(int count, float, int multiple, const std::string& image) {
    boosterCount = count;
    boosterMultiple = multiple;
    boosterImage = image;
    // Any count above 0 switches the spin music and the win sound to their doubles versions.
    doublesActive = count > 0;
    panel->updateDoubleNum(count, multiple, image);
}

void UserInterfaceController::showUpgradeTip(float reward, int level) {
    upgradeReward = reward;
    upgradeLevel = level;
    // A reward of 0 records the level but opens no panel.
    if (reward > 0) upgradePending = true;
}

void UserInterfaceController::doubleTimesTip() {
    if (pendingDoublesTimes >= 1 && delegate) delegate->doubleTimesMessageTip(this, pendingDoublesTimes);
    // Cleared even if no panel was opened, so an award is announced at most once.
    pendingDoublesTimes = 0;
}

bool UserInterfaceController::inspectorPlayEnable() {
    // The refusal comes with the server's record: judge by the balance it holds,
    // not by the one shown before the spin.
    float balance = shownMoney;
    if (PlayerInfo* info = playerInfo())
        balance = static_cast<float>(std::strtod(info->getTotalMoney().c_str(), nullptr));
    // A balance equal to the total bet is enough: 30 lines at 2 need 60, and 60 plays. On a
    // refusal playEnabled stays false until one of the panel's replies or the closing of the shop
    // sets it again.
    if (balance < static_cast<float>(curLines) * curBet) {
        playEnabled = false;
        disabeUIBTN(true);
        if (delegate) delegate->messageTip(this, MessageTipTypeMoneyNotEnough);
    } else {
        playEnabled = true;
    }
    return playEnabled;
}

// --- panel replies

void UserInterfaceController::DisplayTimesNum(int times, const char* image) {
    if (delegate) delegate->goBooster(times, image);
}

void UserInterfaceController::exitBooster() {
    disabeUIBTN(false);
    if (getChildByTag(TagBoostersLayer)) removeChildByTag(TagBoostersLayer, true);
}

void UserInterfaceController::messageTipForCoinsNotEngouht() {
    disabeUIBTN(false);
    playEnabled = true;
    if (delegate) delegate->exitMessageTip();
    // Lowers the bet to what the balance covers: 45 coins on 30 lines allow 1.5 per line, so steps
    // 1, 2, 5 give 1.
    recomputeMaxBetIndex();
    setBetAtIndex(maxBetIndex);
}

void UserInterfaceController::messageTipOpenShop() {
    disabeUIBTN(true);
    playEnabled = true;
    if (delegate) delegate->exitMessageTip();
    // Sets playEnabled back to false, so play stays blocked until the shop closes.
    shopBtnSelected();
}

void UserInterfaceController::messageTipReturnGame() {
    disabeUIBTN(false);
    if (delegate) delegate->exitMessageTip();
}

void UserInterfaceController::messageTipDoubleTimesReturnGame() {
    // The doubles-reel panel is closed before the level-up panel opens, so the closing call cannot
    // hit the new one. askForUpgradeTip then locks the buttons that were just enabled.
    if (delegate) delegate->exitMessageTip();
    disabeUIBTN(false);
    if (upgradePending) askForUpgradeTip();
}

void UserInterfaceController::messageTipForGoNextLevelMap(int map) {
    // The buttons stay locked, because the loading scene takes over from here.
    if (delegate) delegate->exitMessageTip();
    if (SceneControl* scenes = SceneControl::shareScene()) scenes->goLoadingScene(map);
}

void UserInterfaceController::returnGame() {
    disabeUIBTN(false);
    if (rulesLayer && rulesLayer->getParent() == this) {
        removeChild(rulesLayer, true);
        // Called from the layer's own button: it goes at the end of the frame.
        rulesLayer->autorelease();
        rulesLayer = nullptr;
    }
}

void UserInterfaceController::exitWheelLayer() {
    disabeUIBTN(false);
    if (delegate) delegate->exitWheelGame();
}

void UserInterfaceController::wheelRunFinished() {
    lightWhenExperenceChange();
}

void UserInterfaceController::changeUIDataWhenWheelFinish() {
    showPlayerDataInfo();
}

void UserInterfaceController::exitGameSet() {
    disabeUIBTN(false);
    if (delegate) delegate->exitGameSetLayer();
}

// Swaps the settings for the registration view with the buttons still locked from setBtnSelected;
// the registration callbacks unlock them.
void UserInterfaceController::bindingAccount() {
    if (!delegate) return;
    delegate->exitGameSetLayer();
    delegate->enterGuestRegisterView(this);
}

void UserInterfaceController::calledWhenGuestRegisterGoBackClick() {
    disabeUIBTN(false);
    if (delegate) delegate->exitGuestRegisterView();
}

void UserInterfaceController::calledWhenGuestRegisterSuccessAndLoginSuccess() {
    disabeUIBTN(false);
    if (PlayerData* data = PlayerData::sharePlayerData()) data->logoutForCurUser();
}

// Registered but not signed in: the player signs in again from the login scene either way.
void UserInterfaceController::calledWhenGuestRegisterSuccessAndLoginFailed() {
    calledWhenGuestRegisterSuccessAndLoginSuccess();
}

void UserInterfaceController::refreshShowWhenShopChanged() {
    // Refreshes the balance before the shop closes, so the buttons come back with the new amount
    // already in shownMoney.
    showPlayerDataInfo();
    exitShopLayer();
}

void UserInterfaceController::exitShopLayer() {
    disabeUIBTN(false);
    playEnabled = true;
    if (delegate) delegate->exitShopLayer();
}
