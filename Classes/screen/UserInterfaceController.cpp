#include "screen/UserInterfaceController.h"

#include <cstdlib>

#include "account/PlayerData.h"
#include "app/MusicManager.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Plist.h"
#include "slot/GameInfoDelegate.h"
#include "slot/ResultElement.h"
#include "slot/SlotResourcePath.h"

namespace {

// How long the payline layer blinks all winning lines before it reports the end.
constexpr float kAllLinesSeconds = 4.0f;
constexpr int kAllLinesActionTag = 0x5A11;

float initialBet() {
    engine::RefPtr<engine::Dictionary> table =
        engine::Plist::readDictionary(SlotResourcePath::probabilityFilePath());
    if (!table || !table->hasKey("Bet_Init_Score")) return 1.0f;
    return table->floatForKey("Bet_Init_Score", 1.0f);
}

}  // namespace

UserInterfaceController::UserInterfaceController() = default;

void UserInterfaceController::init(GameInfoDelegate* owner) {
    delegate = owner;
    _IPData = InputData::create(this);
    rules = InputDataRule::create();
    _LRData = LinesRulesData::create();
    shownLines = engine::Array::create();
    const std::vector<int>& lines = rules->getLinesSteps();
    const std::vector<float>& bets = rules->getBetsSteps();
    _IPData->setLines(lines.empty() ? 1 : lines.back());
    float bet = initialBet();
    if (!bets.empty() && rules->inspectorBets(bet) >= static_cast<int>(bets.size())) bet = bets.front();
    _IPData->setBets(bet);
    showPlayerDataInfo();
}

void UserInterfaceController::spinBtnSelected() {
    if (!delegate) return;
    spunByButton = true;
    disabeUIBTN(true);
    _IPData->resetWins();
    delegate->startTurn();
    _LRData->addLinesRules(_IPData->getLines());
    MusicManager::playBgMusic(MusicManager::soundForKey(doublesActive ? "MUSIC_BG_DOUBLE" : "MUSIC_BG"));
    delegate->handleValidReuslt();
}

void UserInterfaceController::showAllLinesOver() {
    if (winLinesEnabled && delegate) delegate->allLinesDisappear();
}

void UserInterfaceController::turnFinished() {
    winLinesEnabled = true;
    disabeUIBTN(false);
    MusicManager::stopBgMusic();
    if (!playEnabled) disabeUIBTN(true);
    if (upgradePending) {
        upgradePending = false;
        disabeUIBTN(true);
        if (delegate) delegate->leaveUPMessageTip(this, upgradeLevel, upgradeReward);
    }
}

void UserInterfaceController::turnFinishedDouble() {
    winLinesEnabled = true;
    disabeUIBTN(false);
    MusicManager::stopBgMusic();
    if (!playEnabled || upgradePending) disabeUIBTN(true);
}

void UserInterfaceController::showWinCent(float win) {
    MusicManager::playEffectMusic(MusicManager::soundForKey("EFFECT_MUSIC_WINS"));
    _IPData->setWins(win);
}

void UserInterfaceController::showPlayerDataInfo() {
    PlayerData* data = PlayerData::sharePlayerData();
    if (!data || !data->getPlayerInfo()) return;
    PlayerInfo* info = data->getPlayerInfo();
    shownMoney = static_cast<float>(std::atof(info->getTotalMoney().c_str()));
    shownLevel = info->getUserGrade();
}

void UserInterfaceController::disabeUIBTN(bool disable) {
    spinning = disable;
    if (!disable) winLinesEnabled = true;
}

void UserInterfaceController::showAllStaticLines(engine::Array* results) {
    if (!winLinesEnabled) return;
    shownLines->removeAllObjects();
    if (results) shownLines->addObjectsFromArray(results);
    stopActionByTag(kAllLinesActionTag);
    float wait = shownLines->count() == 0 ? 0.0f : kAllLinesSeconds;
    engine::Action* report = runAction(engine::Sequence::create(
        engine::DelayTime::create(wait), engine::CallFunc::create([this] { showAllLinesOver(); }), nullptr));
    report->setTag(kAllLinesActionTag);
}

void UserInterfaceController::showFrameLines(ResultElement* result) {
    if (!winLinesEnabled) return;
    framedLine = result;
}

void UserInterfaceController::clearnLines() {
    stopActionByTag(kAllLinesActionTag);
    shownLines->removeAllObjects();
    framedLine = nullptr;
}

void UserInterfaceController::showDoublesTip(int count, float, int multiple, const std::string& image) {
    boosterCount = count;
    boosterMultiple = multiple;
    boosterImage = image;
    doublesActive = count >= 1;
}

void UserInterfaceController::showUpgradeTip(float reward, int level) {
    upgradeReward = reward;
    upgradeLevel = level;
    if (reward > 0) upgradePending = true;
}

void UserInterfaceController::doubleTimesTip() {
    if (pendingDoublesTimes >= 1 && delegate) delegate->doubleTimesMessageTip(this, pendingDoublesTimes);
    pendingDoublesTimes = 0;
}

bool UserInterfaceController::inspectorPlayEnable() {
    if (shownMoney < static_cast<float>(_IPData->getLines()) * _IPData->getBets()) {
        playEnabled = false;
        disabeUIBTN(true);
        if (delegate) delegate->messageTip(this, MessageTipTypeMoneyNotEnough);
    } else {
        playEnabled = true;
    }
    return playEnabled;
}

void UserInterfaceController::exitShopLayer() {
    disabeUIBTN(false);
    playEnabled = true;
    if (delegate) delegate->exitShopLayer();
}
