/*
 * Runs one slot machine's screen, from the spin through the server's verdict to the win display. A
 * finished window is scored by the result controller and reported to the server before the reels
 * stop, and the reply decides whether they stop on that window or on a filler. TurnFinished then
 * shows the win, and the lighting methods step through bonus, free play and line wins, with flags
 * and indices recording which highlight is running. The bonus game interrupts that sequence and
 * re-enters it on exit. Boosters, message tips, shop, wheel, settings and registration are opened
 * over the same layer.
 */
#include "slot/GameInfo.h"

#include <cstdio>
#include <utility>

#include "account/GameSetLayer.h"
#include "account/GuestRegisterView.h"
#include "account/PlayerData.h"
#include "app/GameScene.h"
#include "app/PathHandler.h"
#include "app/ScreenPointConvert.h"
#include "bonus/SmallGames.h"
#include "bonus/WheelGameLayer.h"
#include "content/DLMRQueue.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/base/Log.h"
#include "screen/MessageTip.h"
#include "screen/UserInterfaceController.h"
#include "slot/ResultElement.h"
#include "slot/RuleTables.h"
#include "slot/TurnAnimation.h"
#include "store/ShopLayer.h"

// Positions of the highlighted element in the line win, bonus and free play lists. They are
// static, so their values outlive a GameInfo; handleResult zeroes them for each new window.
int GameInfo::curShowLightNum = 0;
int GameInfo::curShowLightNumForSmallGame = 0;
int GameInfo::curShowLightNumForFreePlayGame = 0;
// Each flag says that a highlight of its kind is running. lightAnimationFinished reads them to
// tell "this highlight just ended" from "this phase has not begun yet".
bool GameInfo::isLightForLineForWinGame = false;
bool GameInfo::isLightForFreePlay = false;
bool GameInfo::isLightForSmallGame = false;

namespace {

// Higher values draw in front. Message tips lie above the shop, bonus game and wheel, so a tip
// raised while one of those is open stays visible; settings and registration lie above the tips.
enum ZOrder {
    ZBackground = 1,
    ZTurnAnimation = 2,
    ZUIController = 4,
    ZShop = 9,
    ZSmallGames = 10,
    ZWheel = 10,
    ZMessageTip = 12,
    ZGameSet = 13,
    ZGuestRegister = 14,
};

void startQueue() {
    if (DLMRQueue* queue = DLMRQueue::shareDefault()) queue->start();
}

bool queueHasMap(int map) {
    DLMRQueue* queue = DLMRQueue::shareDefault();
    return queue && queue->checkMapUnlock(map);
}

// Holds the replaceable start action in a function-local static, which is built on first use and
// so does not depend on the initialisation order of other globals. The reference returned lets
// setDownloadQueueStart overwrite it.
std::function<void()>& downloadQueueStart() {
    static std::function<void()> start = startQueue;
    return start;
}

// Same arrangement as downloadQueueStart, for the question whether a map is ready to play.
std::function<bool(int)>& mapUnlockCheck() {
    static std::function<bool(int)> check = queueHasMap;
    return check;
}

// Null when there is no player data, so callers must check the result before reading from it.
PlayerInfo* playerInfo() {
    PlayerData* data = PlayerData::sharePlayerData();
    return data ? data->getPlayerInfo() : nullptr;
}

// "%f" gives six decimals: 12.5 becomes "12.500000". The report's money fields are all written
// this way.
std::string formatFloat(float value) {
    char text[64];
    std::snprintf(text, sizeof text, "%f", static_cast<double>(value));
    return text;
}

int mapLevel() {
    GameScene* scene = GameScene::shareDefault();
    return scene ? scene->getCurMapLevel() : 1;
}

size_t countOf(engine::Array* list) {
    return list ? list->count() : 0;
}

// Gives null for a missing list or an index outside it, so callers may ask for element 0 of an
// empty result list. The cast is unchecked: the list must hold ResultElement objects.
ResultElement* resultAt(engine::Array* list, int index) {
    if (!list || index < 0 || static_cast<size_t>(index) >= list->count()) return nullptr;
    return static_cast<ResultElement*>(list->objectAtIndex(static_cast<size_t>(index)));
}

}  // namespace

// An empty function restores the real queue, so the stored action can be called without a further
// check. setMapUnlockCheck does the same.
void GameInfo::setDownloadQueueStart(std::function<void()> start) {
    downloadQueueStart() = start ? std::move(start) : startQueue;
}

void GameInfo::setMapUnlockCheck(std::function<bool(int)> check) {
    mapUnlockCheck() = check ? std::move(check) : queueHasMap;
}

bool GameInfo::init() {
    if (!engine::Layer::init()) return false;
    engine::log("GameInfo::init");
    setTouchEnabled(true);
    boosterType = 0;

    engine::Sprite* background = engine::Sprite::create(PathHandler::findUIFilePathConvert("UI_BACKGROUND"));
    background->setPosition(
        ScreenPointConvert::convertPointToIPHONE(PathHandler::findUIPostion("UI_BACKGROUND_POSITION")));
    addChild(background, ZBackground, TagBackground);

    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    // Frames no longer in use are dropped before this machine's symbols are added, which keeps the
    // shared cache from growing with each machine visited.
    frames->removeUnusedSpriteFrames();
    std::string sheet = PathHandler::pathWithFileName("TurnPicture.plist", true);
    // A missing or empty sheet is only logged; the layer is still built.
    if (sheet.empty() || frames->addSpriteFramesWithFile(sheet) == 0) {
        engine::log("GameInfo: no reel symbols in \"%s\"", sheet.c_str());
    }

    _turnAnimation = TurnAnimation::create();
    if (!_turnAnimation) return false;
    addChild(_turnAnimation, ZTurnAnimation, TagTurnAnimation);
    if (!_turnAnimation->init(this)) return false;

    _UIController = UserInterfaceController::create();
    if (!_UIController) return false;
    addChild(_UIController, ZUIController, TagUIController);
    _UIController->init(this);

    // The result controller is not a child of this layer, so nothing else here keeps it alive: it
    // is retained and the destructor releases it. It comes last because it takes its icon manager
    // from the turn animation, which must be initialised first.
    _gameResultController = GameResultController::create();
    if (!_gameResultController) return false;
    _gameResultController->retain();
    _gameResultController->setIconManager(_turnAnimation->getProbability()->getIconManager());
    return true;
}

// Actions and timers stop before the children go, so none can fire into a half-dismantled layer.
// The children were given a pointer to this object and are removed while it still exists. The
// result controller can be null here when init gave up early.
GameInfo::~GameInfo() {
    engine::log("this->stopAllActions();");
    stopAllActions();
    engine::log("this->unscheduleAllSelectors();");
    unscheduleAllSelectors();
    engine::log("this->removeAllChildrenWithCleanup(true);");
    removeAllChildrenWithCleanup(true);
    engine::log("this->removeFromParentAndCleanup(true);");
    removeFromParentAndCleanup(true);
    engine::log("_gameResultController->release();");
    if (_gameResultController) _gameResultController->release();
}

// --- spin

void GameInfo::stopLightForLineAndIcon() {
    // Clears both halves of a highlight, the lit icons on the reels and the lines and particles on
    // the panel, so that neither is left over when a spin or the bonus game begins.
    _turnAnimation->finishIconsLight();
    _UIController->clearnLines();
    _UIController->removeParticleEffect();
}

void GameInfo::startTurn() {
    stopLightForLineAndIcon();
    _turnAnimation->startTurn();
}

void GameInfo::stopLinesAnim() {
    stopLightForLineAndIcon();
}

void GameInfo::handleValidReuslt() {
    // Supplies one empty array per reel, in reel order, for the turn animation to fill; the result
    // controller then reads the window column by column.
    engine::Array* window = engine::Array::create();
    for (int k = 0; k < TurnAnimation::kReels; ++k) window->addObject(engine::Array::create());
    _turnAnimation->getValidReslut(window);
    handleResult(window);
}

// How many uses of a booster the player has left. An unknown type or a missing player counts as 0,
// which handleResult treats as having no booster.
int GameInfo::boosterCount(int type) const {
    PlayerInfo* info = playerInfo();
    const BoosterRow* row = boosterForType(type);
    if (!info || !row) return 0;
    switch (row->counter) {
        case BoosterCounter::MultipleTimes:
            return info->getMultipleTimes();
        case BoosterCounter::ThreeTimes:
            return info->getThreeTimes();
        case BoosterCounter::FiveTimes:
            return info->getFiveTimes();
        case BoosterCounter::TenTimes:
            return info->getTenTimes();
    }
    return 0;
}

// Scores a window and reports it. The order matters: spinReportBody reads the win, the free play
// count and timesType back from the controller and this object, so all three must be set before
// sendSpinReport. The display state is cleared first so that no highlight index from the last
// window is applied to the new lists.
void GameInfo::handleResult(engine::Array* window) {
    curShowLightNum = 0;
    curShowLightNumForSmallGame = 0;
    curShowLightNumForFreePlayGame = 0;
    isLightForLineForWinGame = false;
    isLightForFreePlay = false;
    isLightForSmallGame = false;
    _gameResultController->processResultWithIconColumnArray(
        window, _UIController->getLinesRulesData()->getActiveLinesRules());

    InputData* input = _UIController->getInputData();
    const float bet = input->getBets();
    // Each winning line pays its multiple times the bet. With a bet of 10 and lines of 5 and 2 the
    // sum is 50 + 20 = 70, and a booster multiple of 2 then makes it 140.
    totalWin = 0.0f;
    engine::Array* wins = _gameResultController->getResultElementArrayForWinGame();
    if (wins) {
        for (engine::Ref* ref : *wins) totalWin += static_cast<ResultElement*>(ref)->getMultiple() * bet;
    }

    // Starts from "no booster", so a spin whose booster has run out is reported without one. The
    // multiple and the reported type are applied together, and only while uses remain.
    boosted = false;
    timesType = std::to_string(kTimesTypeNone);
    if (const BoosterRow* row = boosterForType(boosterType)) {
        if (boosterCount(boosterType) > 0) {
            PlayerData* data = PlayerData::sharePlayerData();
            totalWin *= data ? data->getBoosterMultiple(static_cast<int>(boosterIndex(*row))) : 1.0f;
            boosted = true;
            timesType = std::to_string(row->timesType);
        }
    }
    _gameResultController->setTotalWin(totalWin);

    // Every scatter result adds the free plays its count is worth; the sum is stored for the
    // report and for the tip shown after an accepted spin.
    int freePlayCount = 0;
    engine::Array* freePlay = _gameResultController->getResultElementArrayForFreePlay();
    if (freePlay) {
        for (engine::Ref* ref : *freePlay)
            freePlayCount += freePlaysFor(static_cast<ResultElement*>(ref)->getCount());
    }
    _gameResultController->setFreePlayCount(freePlayCount);

    sendSpinReport();
    if (_gameResultController->getSmallGameFlag()) _UIController->touchOffSmallGame();
    if (_gameResultController->getFreePlayFlag()) _UIController->touchOffDoublesReel();
}

// Describes the spin for the server. Only the first bonus and first scatter result are reported:
// the bonus by how many cells it covers, the scatter by its own count, and each as 0 when there is
// none. Missing player data gives empty texts and a zero reward rather than a failure.
std::string GameInfo::spinReportBody() const {
    PlayerInfo* info = playerInfo();
    InputData* input = _UIController->getInputData();
    ResultElement* bonus = resultAt(_gameResultController->getResultElementArrayForSmallGame(), 0);
    ResultElement* scatter = resultAt(_gameResultController->getResultElementArrayForFreePlay(), 0);
    ServerRequest::Fields fields = {
        {"username", info ? info->getUserName(false) : std::string()},
        {"originMoney", info ? info->getTotalMoney() : std::string()},
        {"winChip", formatFloat(_gameResultController->getTotalWin())},
        {"spendChip", formatFloat(input->getTotalBets())},
        {"timesType", timesType},
        {"bonusNum", std::to_string(bonus ? countOf(bonus->getCells()) : 0)},
        {"scatterNum", std::to_string(scatter ? scatter->getCount() : 0)},
        {"lineNum", std::to_string(input->getLines())},
        {"bets", formatFloat(input->getBets())},
        {"mapLevel", std::to_string(mapLevel())},
        {"winMultipleTimes", std::to_string(_gameResultController->getFreePlayCount())},
        {"levelUpReward", formatFloat(info ? info->getLevelUpReward() : 0.0f)},
    };
    return ServerRequest::buildBody(fields);
}

void GameInfo::sendSpinReport() {
    ServerRequest::Options options;
    options.path = kSpinReportPath;
    options.body = spinReportBody();
    options.tag = kSpinReportTag;
    options.cookieMode = ServerRequest::CookieMode::Send;
    // The reply is read here, not by the helper: an unreadable body must still
    // stop the reels, and "1" is answered by this controller's own rule.
    options.read = ServerRequest::Read::PlainText;
    ServerRequest::Handlers handlers;
    handlers.onFailure = [this](const engine::HttpResponse&) { onHttpRequestFailed(); };
    handlers.onReply = [this](const ServerRequest::Reply& reply) { onHttpRequestCompleted(reply); };
    ServerRequest::send(this, options, std::move(handlers));
}

// The common ending for a spin that does not count: the reels stop without the scored window, the
// player's figures are shown again and the panel buttons are released.
void GameInfo::stopOnFiller() {
    _turnAnimation->stopTurnAnimation(false);
    _UIController->showPlayerDataInfo();
    _UIController->disabeUIBTN(false);
}

void GameInfo::onHttpRequestFailed() {
    // The request can fail after the layer has left the stage, when there are no running reels to
    // stop.
    if (!isRunning()) return;
    stopOnFiller();
}

void GameInfo::onHttpRequestCompleted(const ServerRequest::Reply& plain) {
    Json::Value root;
    if (!ServerRequest::parseJson(plain.body, root) || !root.isObject()) {
        engine::log("GameInfo: the spin reply is not a JSON object");
        if (isRunning()) stopOnFiller();
        return;
    }
    engine::log("%s", root.toStyledString().c_str());
    // The code may arrive as a string or as an integer, so 0 and "0" are treated alike. Any other
    // type leaves the text empty.
    std::string text;
    const Json::Value& value = root["result"];
    if (value.isString()) {
        text = value.asString();
    } else if (value.isIntegral()) {
        text = std::to_string(value.asLargestInt());
    }
    const SpinResult result = spinResultFromText(text);

    // Handled before the player record is touched, since the reply leads to the login screen and
    // not back to this spin.
    if (result == SpinResult::SessionExpired) {
        ServerRequest::goLoginForExpiredSession();
        return;
    }
    PlayerData* data = PlayerData::sharePlayerData();
    const bool stored = data && data->setPlayerInfoPropertyWithJsonArray(plain.body);
    // The player left the machine while the reels spun (back key): the record
    // is kept, but there are no reels or machine files to go back to.
    if (!isRunning()) return;

    // An accepted spin needs a stored record as well, because the level reward and grade shown
    // below are read from it. Without one the spin ends on a filler.
    if (result == SpinResult::Accepted) {
        if (!stored) {
            engine::log("GameInfo: accepted spin without a readable user record");
            stopOnFiller();
            return;
        }
        engine::log("444444");
        _turnAnimation->stopTurnAnimation(true);
        _UIController->doubleCureTimesTip(_gameResultController->getFreePlayCount());
        PlayerInfo* info = playerInfo();
        _UIController->showUpgradeTip(info ? info->getLevelUpReward() : 0.0f,
                                      info ? info->getUserGrade() : 0);
    } else if (result == SpinResult::Refused) {
        engine::log("111111");
        stopOnFiller();
    } else if (result == SpinResult::StakeAboveBalance) {
        engine::log("222222");
        // Takes the place of the button release that stopOnFiller would do; the other two steps
        // are the same.
        _UIController->inspectorPlayEnable();
        _turnAnimation->stopTurnAnimation(false);
        _UIController->showPlayerDataInfo();
    } else if (result == SpinResult::WinRejected) {
        engine::log("3333333");
        // handleResult set off the bonus and free play effects before the server had answered, so
        // their sounds are silenced here when the win is turned down.
        if (_gameResultController->getSmallGameFlag()) _UIController->SmallGameSoundOff();
        if (_gameResultController->getFreePlayFlag()) _UIController->DoublesReelSoundOff();
        _turnAnimation->stopTurnAnimation(false);
        _UIController->showPlayerDataInfo();
    } else {
        stopOnFiller();
    }
}

// --- presentation

void GameInfo::TurnFinished(bool shown) {
    // With shown false the method returns before any win display. That return is needed because
    // totalWin and the result lists still hold the figures of the refused window. Free plays get
    // their own finishing call, but only when the window counts.
    if (shown && _gameResultController->getFreePlayFlag()) {
        _UIController->turnFinishedDouble();
    } else {
        _UIController->turnFinished();
        if (!shown) {
            _UIController->lightWhenExperenceChange();
            _UIController->showPlayerDataInfo();
            return;
        }
    }
    if (totalWin > 0) {
        _UIController->showWinCent(totalWin);
        _UIController->lightWhenWinCoins();
    }
    _UIController->showAllStaticLines(_gameResultController->getResultElementArrayForWinGame());
    // A bonus game or free plays still lie ahead, so the buttons are held until exitSmallGame or
    // lightAnimationFinished releases them.
    if (_gameResultController->getSmallGameFlag() || _gameResultController->getFreePlayFlag()) {
        _UIController->disabeUIBTN(true);
    }
    _UIController->lightWhenExperenceChange();
    _UIController->showPlayerDataInfo();
}

void GameInfo::allLinesDisappear() {
    isLightForLineForWinGame = false;
    loopAnimateForGameResult();
}

// Starts a round of highlights at the first kind the window has: bonus, then free play, then line
// wins. Later kinds are not lost, as lightAnimationFinished moves on to them. The started marks in
// the result controller keep a repeated round from opening the bonus game again.
void GameInfo::loopAnimateForGameResult() {
    if (_gameResultController->getSmallGameFlag()) {
        showActionIconForSmallGame();
    } else if (_gameResultController->getFreePlayFlag()) {
        showActionIconForFreePlay();
    } else {
        showActionIconForWinGame();
    }
}

void GameInfo::showActionAnimateForLineAndIconWithResultElement(ResultElement* result) {
    // Null comes from resultAt when the list is empty; nothing is lit then.
    if (!result) return;
    _turnAnimation->iconsLightAnimation(result->getCells());
    _UIController->showFrameLines(result);
}

void GameInfo::showActionIconForSmallGame() {
    isLightForSmallGame = true;
    curShowLightNumForSmallGame = 0;
    displayPhase = DisplayPhase::Bonus;
    showActionAnimateForLineAndIconWithResultElement(
        resultAt(_gameResultController->getResultElementArrayForSmallGame(), 0));
}

void GameInfo::showActionIconForFreePlay() {
    isLightForFreePlay = true;
    curShowLightNumForFreePlayGame = 0;
    displayPhase = DisplayPhase::DoublesReel;
    showActionAnimateForLineAndIconWithResultElement(
        resultAt(_gameResultController->getResultElementArrayForFreePlay(), 0));
}

void GameInfo::showActionIconForWinGame() {
    curShowLightNum = 0;
    engine::Array* wins = _gameResultController->getResultElementArrayForWinGame();
    // With no winning lines neither the phase nor the flag changes, so no highlight is marked as
    // running.
    if (countOf(wins) == 0) return;
    displayPhase = DisplayPhase::LineWins;
    isLightForLineForWinGame = true;
    showActionAnimateForLineAndIconWithResultElement(resultAt(wins, 0));
}

// Advances the display by one step each time a highlight ends. The phases run Bonus, DoublesReel,
// LineWins, and a phase that has nothing to show falls through to the next within the same call. A
// return after starting a highlight is essential: without it the next phase would begin at once on
// top of it.
void GameInfo::lightAnimationFinished() {
    GameResultController* game = _gameResultController;
    if (isLightForSmallGame) {
        isLightForSmallGame = false;
        engine::Array* bonus = game->getResultElementArrayForSmallGame();
        ++curShowLightNumForSmallGame;
        // More bonus results remain, so the flag is raised again and the next one is lit before
        // anything else happens.
        if (static_cast<size_t>(curShowLightNumForSmallGame) < countOf(bonus)) {
            isLightForSmallGame = true;
            _UIController->clearnLines();
            showActionAnimateForLineAndIconWithResultElement(resultAt(bonus, curShowLightNumForSmallGame));
            return;
        }
        // The bonus game opens once per window, after its icons have been lit. On exit the bonus
        // icons are lit again; this test then fails because the started mark is set, and the
        // display goes on to the free plays.
        if (game->getSmallGameFlag() && !game->getSmallGameStarted()) {
            game->setSmallGameStarted(true);
            curShowLightNumForSmallGame = 0;
            _UIController->setSpunByButton(false);
            goSmallGame();
            return;
        }
        displayPhase = DisplayPhase::DoublesReel;
    }

    if (displayPhase == DisplayPhase::DoublesReel) {
        if (!game->getFreePlayFlag()) {
            displayPhase = DisplayPhase::LineWins;
        } else if (!isLightForFreePlay) {
            // First arrival in this phase: light the free play icons and wait for them to finish.
            // The next call finds the flag set and takes the branch below.
            showActionIconForFreePlay();
            return;
        } else {
            // The started mark limits the free play tip to one showing per window, even when there
            // are several scatter results or the highlights repeat.
            if (!game->getFreePlayStarted()) {
                game->setFreePlayStarted(true);
                doubleHandleTimer();
            }
            isLightForFreePlay = false;
            engine::Array* freePlay = game->getResultElementArrayForFreePlay();
            ++curShowLightNumForFreePlayGame;
            if (static_cast<size_t>(curShowLightNumForFreePlayGame) < countOf(freePlay)) {
                isLightForFreePlay = true;
                _UIController->clearnLines();
                showActionAnimateForLineAndIconWithResultElement(
                    resultAt(freePlay, curShowLightNumForFreePlayGame));
            } else {
                curShowLightNumForFreePlayGame = 0;
                // The phase changes without a return, so the line wins below begin in this same
                // call. While scatter results remain the phase stays DoublesReel and that block is
                // skipped.
                displayPhase = DisplayPhase::LineWins;
            }
        }
        _UIController->disabeUIBTN(false);
    }

    if (displayPhase == DisplayPhase::LineWins) {
        if (!isLightForLineForWinGame) {
            showActionIconForWinGame();
            return;
        }
        engine::Array* wins = game->getResultElementArrayForWinGame();
        // With two wins, the first call moves the index from 0 to 1 and lights the second line.
        // The next call reaches 2, which is past the end, so the index goes back to 0 and all
        // winning lines are drawn together.
        ++curShowLightNum;
        if (static_cast<size_t>(curShowLightNum) < countOf(wins)) {
            _UIController->clearnLines();
            showActionAnimateForLineAndIconWithResultElement(resultAt(wins, curShowLightNum));
        } else {
            curShowLightNum = 0;
            isLightForLineForWinGame = false;
            _UIController->showAllStaticLines(wins);
        }
    }
}

void GameInfo::doubleHandleTimer() {
    _UIController->disabeUIBTN(true);
    _UIController->doubleTimesTip();
}

void GameInfo::goSmallGame() {
    stopLightForLineAndIcon();
    // Removes a bonus game left under the tag, so that exitSmallGame, which removes by tag, finds
    // the current one.
    if (Node* old = getChildByTag(TagSmallGames)) removeChild(old, true);
    smallGames = SmallGames::create();
    addChild(smallGames, ZSmallGames, TagSmallGames);
    smallGames->init(static_cast<GameInfoDelegate*>(this));
}

// Closes the bonus game and resumes the highlights where they were interrupted. The buttons stay
// held when free plays are still to be shown. The pointer is cleared because removal can destroy
// the object.
void GameInfo::exitSmallGame() {
    if (!_gameResultController->getFreePlayFlag()) _UIController->disabeUIBTN(false);
    removeChildByTag(TagSmallGames, true);
    smallGames = nullptr;
    showActionIconForSmallGame();
}

// --- boosters

void GameInfo::goBooster(int type, const char* image) {
    // A type that has no table row selects the default booster, so boosterType always names a
    // known row after this.
    boosterType = boosterForType(type) ? type : defaultBooster().boosterType;
    UpdataInfo(image);
}

void GameInfo::doubleNumber() {
    // Refreshes the booster display with the current type's own image, for when the type is
    // unchanged but its count may not be.
    if (const BoosterRow* row = boosterForType(boosterType)) UpdataInfo(row->image);
}

// Shows the selected booster's remaining count. When none are left it switches back to the default
// booster and shows that one instead, so the second tip replaces the first and the next spin is
// scored with the default type.
void GameInfo::UpdataInfo(const char* image) {
    const int count = boosterCount(boosterType);
    const BoosterRow* row = boosterForType(boosterType);
    _UIController->showDoublesTip(count, 2.0f, row ? row->multiplier : boosterType, image ? image : "");
    if (count <= 0) {
        const BoosterRow& standard = defaultBooster();
        boosterType = standard.boosterType;
        _UIController->showDoublesTip(boosterCount(boosterType), 2.0f, standard.multiplier, standard.image);
    }
}

// --- panels

void GameInfo::replaceMessageTip() {
    openPanel(messageTipLayer, TagMessageTip, ZMessageTip);
}

void GameInfo::leaveUPMessageTip(MessageTipDelegate* delegate, int level, float reward) {
    // Every fourth level up to 60 starts the download queue: levels 4, 8 and 60 do, 6 and 64 do
    // not.
    if (level > 0 && level % 4 == 0 && level <= 60 && downloadQueueStart()) downloadQueueStart()();
    replaceMessageTip();
    std::string icon;
    bool ready = false;
    // Below level 60 the tip can announce the next map: on map 3 it asks about map 4. An empty
    // icon id means there is nothing to announce, so the map check is skipped and ready stays
    // false.
    if (level < 60) {
        const int next = mapLevel() + 1;
        icon = PathHandler::iconIdIfUnlockNext(level, next);
        engine::log("nextIconName = %s", icon.c_str());
        if (!icon.empty() && mapUnlockCheck()) ready = mapUnlockCheck()(next);
    }
    messageTipLayer->messageTipUpgrade(delegate, level, reward, icon, ready);
}

void GameInfo::messageTip(MessageTipDelegate* delegate, MessageTipType type) {
    replaceMessageTip();
    if (type == MessageTipTypeMoneyNotEnough) messageTipLayer->messageTipMoneyNotEnough(delegate);
}

void GameInfo::doubleTimesMessageTip(MessageTipDelegate* delegate, int count) {
    // Must come first: the call below goes through messageTipLayer, which openPanel sets.
    replaceMessageTip();
    messageTipLayer->messageTipDoubleTimes(delegate, count);
}

void GameInfo::exitMessageTip() {
    closePanel(messageTipLayer, TagMessageTip);
}

void GameInfo::enterWheelGame(WheelGameDelegate* delegate) {
    // openPanel returns the panel, and the panel's own setup call then receives the delegate.
    // Settings, registration and shop open in the same two steps.
    openPanel(wheel, TagWheel, ZWheel)->WheelGameView(delegate);
}

void GameInfo::exitWheelGame() {
    // The member and tag must be the pair used to open the panel; this holds for each enter and
    // exit pair below.
    closePanel(wheel, TagWheel);
}

void GameInfo::enterGameSetLayer(GameSetDelegate* delegate) {
    openPanel(settings, TagGameSet, ZGameSet)->initWithDelegate(delegate);
}

void GameInfo::exitGameSetLayer() {
    closePanel(settings, TagGameSet);
}

void GameInfo::enterGuestRegisterView(GuestRegisterViewDelegate* delegate) {
    openPanel(guestRegister, TagGuestRegister, ZGuestRegister)->ViewinitInterface(delegate);
}

void GameInfo::exitGuestRegisterView() {
    closePanel(guestRegister, TagGuestRegister);
}

void GameInfo::enterShopLayer(ShopLayerDeleaget* delegate) {
    openPanel(shop, TagShop, ZShop)->initWithDelegate(delegate, 1);
}

void GameInfo::exitShopLayer() {
    closePanel(shop, TagShop);
}
