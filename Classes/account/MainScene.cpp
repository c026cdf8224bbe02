/*
 * The lobby is assembled once in init(), and from then on player record updates, button presses
 * and closing panels drive it. showPlayerValues() and showBonusBtn() redraw from the record, so
 * they can run again after any refresh; they find what is already on the background by tag. Where
 * the lobby asks for the record, it opens a waiting view first, and the listener callbacks at the
 * end take that view down. A bonus claim runs from btnBonus() through the server's reply to a
 * message layer, whose return may lead on to the wheel. The blocked flag ties the panels together:
 * it decides whether a rebuilt menu may be pressed, so it has to be set before the menu is made.
 */
#include "account/MainScene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "account/GameSetLayer.h"
#include "account/PlayerData.h"
#include "account/ServerRequest.h"
#include "app/FileOperation.h"
#include "app/MusicManager.h"
#include "bonus/WheelGameLayer.h"
#include "content/SelectMap.h"
#include "engine/2d/Animation.h"
#include "engine/2d/Label.h"
#include "engine/2d/Scene.h"
#include "engine/2d/Sprite.h"
#include "engine/actions/Animate.h"
#include "engine/actions/RepeatForever.h"
#include "engine/base/Log.h"
#include "engine/base/UserDefault.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "screen/MessageTip.h"
#include "social/UserNetWork.h"
#include "store/PromotionLayer.h"
#include "store/ShopLayer.h"
#include "widgets/CutomWaitingView.h"
#include "widgets/ExitMessage.h"

namespace {

// The brownish gold is for coins, chips and level; white is for the experience text and the
// countdown.
const engine::Color3B kLabelColour{243, 176, 86};
const engine::Color3B kDefaultColour{255, 255, 255};

// Looked up afresh for each use and null when there is no profile or no record, so callers check
// it or fall back to defaults.
PlayerInfo* record() {
    PlayerData* player = PlayerData::sharePlayerData();
    return player ? player->getPlayerInfo() : nullptr;
}

// The text is centred inside a fixed box, so a longer or shorter number does not move the label's
// position.
engine::Label* boxedLabel(const std::string& text, float size, const engine::Size& box,
                          const engine::Color3B& colour) {
    engine::Label* label = engine::Label::create(text, "Arial", size, box, engine::TextAlignment::Center);
    label->setColor(colour);
    return label;
}

std::string decimal(int n) {
    return std::to_string(n);
}

}  // namespace

engine::Scene* MainScene::scene() {
    engine::Scene* scene = engine::Scene::create();
    scene->setTag(kSceneTag);
    // If the layer cannot be created, the caller still gets a scene, but an empty one.
    if (MainScene* layer = MainScene::create()) scene->addChild(layer, 0, kLayerTag);
    return scene;
}

// Builds the lobby from whatever record is at hand and does not wait for the fresh one, which
// redraws the values when it arrives.
bool MainScene::init() {
    if (!engine::Layer::init()) return false;
    setKeypadEnabled(true);
    MusicManager::loadMainSceneMusic();
    bonusRemainTime = 0;
    blocked = false;

    // The waiting view comes before the request because the reply is what removes it; a reply
    // handled before the view existed would leave it standing.
    startWait();
    if (PlayerData* player = PlayerData::sharePlayerData()) {
        player->addPlayerChangeDelegate(this);
        player->commitUpdateRequest();
    }

    background = engine::Sprite::create("main_bg.png");
    background->setPosition(240, 160);
    addChild(background);

    selectMap = SelectMap::create();
    background->addChild(selectMap, 1);
    selectMap->initInterface(background);
    userNetWork = UserNetWork::create();
    addChild(userNetWork, 2);
    userNetWork->initUserNetWork(this, background);

    // Draws nothing while there is no record; the labels are then created when
    // changeSuccessForPlayerData() calls this method again.
    showPlayerValues();
    // Needs to exist before showBonusBtn() below, which writes the remaining time into it and
    // skips the text when the label is null.
    bonusTimeLabel = boxedLabel("", 12, engine::Size(50, 16), kDefaultColour);
    bonusTimeLabel->setPosition(389, 44);
    // Above the bonus button and its animation, which share its place.
    background->addChild(bonusTimeLabel, 2, TagBonusTime);

    showBonusBtn();
    buildMainMenu();
    showAvatarBtn();
    userNetWork->startDownLoadMessage(true);
    return true;
}

// --- shown values

void MainScene::showPlayerValues() {
    PlayerInfo* info = record();
    if (!background || !info) return;
    // Finds the label by its tag and creates it on the first call. Size, colour, position and
    // z-order count only at creation; later calls change just the text, so repeated refreshes
    // never stack labels.
    auto put = [this](int tag, const std::string& text, float size, const engine::Size& box,
                      const engine::Color3B& colour, const engine::Point& at, int z) {
        auto* label = dynamic_cast<engine::Label*>(background->getChildByTag(tag));
        if (!label) {
            label = boxedLabel(text, size, box, colour);
            label->setPosition(at);
            background->addChild(label, z, tag);
        }
        label->setString(text);
        return label;
    };
    put(TagCoins, info->getTotalMoney().empty() ? "0.0" : info->getTotalMoney(), 14, engine::Size(100, 16),
        kLabelColour, engine::Point(221.5f, 43), 0);
    put(TagChips, decimal(info->getCherry()), 13, engine::Size(50, 16), kLabelColour, engine::Point(335, 43), 0);
    engine::Label* level =
        put(TagLevel, decimal(info->getUserGrade()), 10, engine::Size(25, 12), kLabelColour, engine::Point(150, 13), 0);
    // With the anchor at the middle of the left edge, the box starts at x 150 and extends to the
    // right.
    level->setAnchorPoint(engine::Point(0, 0.5f));

    // A progress outside 0..1 would draw the bar past its frame.
    float progress = info->getRateExpOfNextLevelExp();
    // Infinity and NaN both become 0, not 1, since a comparison with NaN could not clamp it.
    progress = std::isfinite(progress) ? std::min(1.0f, std::max(0.0f, progress)) : 0.0f;
    auto* bar = dynamic_cast<engine::Sprite*>(background->getChildByTag(TagExpBar));
    if (!bar) {
        bar = engine::Sprite::create("main_EXPbar.png");
        bar->setAnchorPoint(engine::Point(0, 0.5f));
        bar->setPosition(176, 14);
        background->addChild(bar, 0, TagExpBar);
    }
    // The bar is cropped, not scaled: at progress 0.5 the left 84 of its 168 units are drawn, and
    // the left anchor keeps that edge in place.
    bar->setTextureRect(engine::Rect(0, 0, 168 * progress, 11));
    char exp[64];
    // Shows the share of the needed experience that is reached: with 200 needed and progress 0.25
    // the text is "50.00".
    std::snprintf(exp, sizeof exp, "%.2lf", static_cast<double>(info->getNextLevelNeedExp()) * progress);
    put(TagExpLabel, exp, 9, engine::Size(100, 11), kDefaultColour, engine::Point(259, 13), 2);
}

// The menu is replaced as a whole, since its picture is fixed when the item is created. Called
// from init() and again when the hub reports a changed head picture.
void MainScene::showAvatarBtn() {
    if (!background) return;
    background->removeChildByTag(TagAvatarMenu, true);
    PlayerInfo* info = record();
    std::string picture = info ? info->getHeadPicName() : std::string();
    // Before any record arrives there is no avatar yet; the first one stands in.
    if (!PlayerInfo::isValidHeadPicName(picture)) picture = PlayerInfo::headPicNameForNumber(1);
    auto* item = engine::MenuItemImage::create(picture, picture, [this](engine::Ref*) { btnAvatar(); });
    item->setPosition(0, 0);
    engine::Menu* menu = engine::Menu::create(item, nullptr);
    menu->setPosition(30.5f, 267);
    // A menu rebuilt while a panel is open has to stay off, or the avatar could be pressed behind
    // the panel.
    menu->setEnabled(!blocked);
    background->addChild(menu, 0, TagAvatarMenu);
}

void MainScene::buildMainMenu() {
    // An item may come without an action, as "more games" does; pressing it then does nothing. Tag
    // -1 leaves the item untagged, which puts it out of reach of the tag loop in
    // setInterfaceEnabled().
    auto item = [this](const char* normal, const char* selected, const engine::Point& at, int tag,
                       std::function<void()> action) {
        auto* i = engine::MenuItemImage::create(normal, selected, [action](engine::Ref*) {
            if (action) action();
        });
        i->setPosition(at);
        if (tag >= 0) i->setTag(tag);
        return i;
    };
    engine::Menu* menu = engine::Menu::create(
        item("main_store.png", "main_store-on.png", engine::Point(59, 28), BtnStore, [this] { btnStore(); }),
        item("main_moreG.png", "main_moreG-on.png", engine::Point(410, 14), BtnMoreGames, nullptr),
        item("main_set.png", "main_set-on.png", engine::Point(465, 306), BtnSet, [this] { showSetting(); }),
        item("main-bncam.png", "main-bncam-on.png", engine::Point(40, 100), -1, [this] { btnPromotion(); }),
        nullptr);
    menu->setPosition(0, 0);
    background->addChild(menu, 0, TagMainMenu);
}

// --- the timed bonus

std::string MainScene::countdownText(float seconds) {
    // Clamped before the cast, because converting an out-of-range float to int is undefined.
    // Fractions are dropped: 3725.9 becomes 3725 and reads "01:02:05"; a value that is not finite
    // reads "00:00:00".
    const int whole = std::isfinite(seconds) ? static_cast<int>(std::min(std::max(seconds, 0.0f), kBonusInterval)) : 0;
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", whole / 3600, whole / 60 % 60, whole % 60);
    return text;
}

// A lit button shows the picture of the counter itself, an unlit one the picture before it.
// Counter 3 gives main_bonus03.png when available and main_bonus02off.png when not; counter 0 is
// lit with picture 1, and 0 and 1 are both unlit with picture 0.
std::pair<std::string, std::string> MainScene::bonusImages(int counter, bool available) {
    const int c = std::min(std::max(counter, 0), 4);
    if (available) {
        const std::string k = decimal(std::max(c, 1));
        return {"main_bonus0" + k + ".png", "main_bonus0" + k + "off.png"};
    }
    const std::string off = "main_bonus0" + decimal(std::max(c - 1, 0)) + "off.png";
    return {off, off};
}

// Without a record the counter and the elapsed time are taken as 0, so the button is off and the
// full three hours are counted down.
void MainScene::showBonusBtn() {
    PlayerInfo* info = record();
    bonusCounter = info ? info->getBounsCount() : 0;
    const float since = info ? info->getBoundSecond() : 0;
    // The whole seconds must pass 10800: 10800.5 is not yet there.
    addBonusBtnWithBlueColor(since >= kBonusInterval + 1, since);
}

// Replaces the button, its animation and the countdown together, so the three always agree.
// bonusCounter must be up to date before the call, because it selects the picture.
void MainScene::addBonusBtnWithBlueColor(bool available, float secondsSinceClaim) {
    if (!background) return;
    background->removeChildByTag(TagBonusMenu, true);
    if (engine::Node* old = background->getChildByTag(TagBonusAnimation)) {
        old->stopAllActions();
        background->removeChild(old, true);
    }
    bonusAvailable = available;
    const auto images = bonusImages(bonusCounter, available);
    auto* item = engine::MenuItemImage::create(images.first, images.second, [this](engine::Ref*) { btnBonus(); });
    item->setPosition(0, 0);
    engine::Menu* menu = engine::Menu::create(item, nullptr);
    menu->setPosition(414, 54);
    // The record can arrive while a panel is open, so the new menu takes over the blocked state.
    menu->setEnabled(!blocked);
    background->addChild(menu, 0, TagBonusMenu);

    if (!available) {
        // The item is switched off separately from its menu. setInterfaceEnabled() turns only the
        // menu back on, so unblocking the lobby does not make a bonus that is not due pressable.
        item->setEnabled(false);
        const float since = std::isfinite(secondsSinceClaim) ? std::max(secondsSinceClaim, 0.0f) : 0.0f;
        // 3600 s since the claim leave 7200, shown as "02:00:00". At 10800.5 s the button is still
        // off but 0 remains, so the next tick lights it.
        bonusRemainTime = std::max(0.0f, kBonusInterval - since);
        if (bonusTimeLabel) bonusTimeLabel->setString(countdownText(bonusRemainTime));
        // The key names this timer so that it can be stopped here and in bonusCountdown().
        schedule([this](float dt) { bonusCountdown(dt); }, kCountdownKey, 1.0f);
        return;
    }
    // A tick left running would find 0 remaining and build the lit button a second time.
    unschedule(kCountdownKey);
    bonusRemainTime = 0;
    if (bonusTimeLabel) bonusTimeLabel->setString(countdownText(0));
    engine::Sprite* animation = engine::Sprite::create("jiangli_001.png");
    animation->setPosition(412, 44);
    background->addChild(animation, 0, TagBonusAnimation);
    engine::Animation* frames = engine::Animation::create();
    // Nineteen pictures, jiangli_001.png to jiangli_019.png, at 0.1 s each give a loop of 1.9 s.
    for (int i = 1; i <= 19; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "jiangli_0%02d.png", i);
        frames->addSpriteFrameWithFileName(name);
    }
    frames->setDelayPerUnit(0.1f);
    frames->setRestoreOriginalFrame(true);
    animation->runAction(engine::RepeatForever::create(engine::Animate::create(frames)));
}

// Takes off one second per call, whatever time really passed; the next showBonusBtn() sets the
// count from the record again. On reaching 0 it stops the timer and swaps in the lit button
// without asking the server, which still decides when the claim is made.
void MainScene::bonusCountdown(float) {
    bonusRemainTime = std::max(0.0f, bonusRemainTime - 1);
    if (bonusTimeLabel) bonusTimeLabel->setString(countdownText(bonusRemainTime));
    if (bonusRemainTime > 0) return;
    unschedule(kCountdownKey);
    addBonusBtnWithBlueColor(true, kBonusInterval + 1);
}

// Starts a claim; nothing is credited here, only in bonusReplied(). The lobby is blocked before
// the request goes out, so a second press cannot send another claim while the first is pending.
void MainScene::btnBonus() {
    if (bonusRemainTime > 1) return;
    blockInterface();
    MusicManager::playEffectMusic("coin.ogg");
    ServerRequest::Options options;
    options.path = kBonusPath;
    options.body = kBonusBody;
    options.tag = "POST test";
    options.cookieMode = ServerRequest::CookieMode::Send;
    // Read here, so that a reply that is not JSON still reaches the lobby and unblocks it.
    options.read = ServerRequest::Read::PlainText;
    ServerRequest::Handlers handlers;
    handlers.onFailure = [this](const engine::HttpResponse&) { bonusFailed(); };
    handlers.onReply = [this](const ServerRequest::Reply& reply) { bonusReplied(reply.body); };
    ServerRequest::send(this, options, handlers);
    startWait();
}

// The waiting view goes in any case, but the buttons are touched only while the lobby is running.
// UnblockInterface() redraws the bonus button from the local record.
void MainScene::bonusFailed() {
    stopWait();
    if (!isRunning()) return;
    UnblockInterface();
}

// Sorts the reply into three outcomes: "1" leads to the login, "2" credits the bonus, and anything
// else unblocks the lobby and reloads the record.
void MainScene::bonusReplied(const std::string& body) {
    stopWait();
    if (!isRunning()) return;
    Json::Value root;
    if (!ServerRequest::parseJson(body, root) || !root.isObject()) {
        engine::log("MainScene: the bonus reply is not JSON");
        UnblockInterface();
        return;
    }
    const Json::Value& result = root["result"];
    // The result may be a string or a whole number, so "2" and 2 are treated alike. A missing
    // member or another type gives an empty code, which counts as not granted.
    const std::string code = result.isString()     ? result.asString()
                             : result.isIntegral() ? decimal(result.asInt())
                                                   : std::string();
    if (code == "1") {
        ServerRequest::goLoginForExpiredSession();
        return;
    }
    PlayerData* player = PlayerData::sharePlayerData();
    PlayerInfo* info = record();
    if (code != "2" || !player || !info) {
        // Not granted (not due yet, or refused): show what the server holds.
        engine::log("MainScene: the bonus was not granted (%s)", code.c_str());
        // The lobby becomes usable at once with the values it holds; the record requested below
        // redraws them through changeSuccessForPlayerData().
        UnblockInterface();
        if (player) {
            startWait();
            player->addPlayerChangeDelegate(this);
            player->commitUpdateRequest();
        }
        return;
    }

    // The counter runs 0 to 4 and wraps: 3 becomes 4, and 4 becomes 5 and then 0. A result of 0 is
    // therefore the mark of the claim that pays the extra chip and leads to the wheel.
    int next = info->getBounsCount() + 1;
    if (next > 4 || next < 0) next = 0;
    bonusCounter = next;
    const float coins = info->getBonusCoinsForCurLevel();
    // Coins and chips are read before the profile is changed below, because the report carries the
    // balance from before the claim.
    const std::string coinsBefore = info->getTotalMoney();
    const int chipsBefore = info->getCherry();
    player->addPlayerChangeDelegate(this);
    player->addPlayerMoneyWithNum(coins);
    player->addPlayerUserBounsTime(next);
    if (next == 0) player->addPlayerUserMultipleNumCheery(1);
    player->updateUserBonusTime();

    char win[64];
    std::snprintf(win, sizeof win, "%.2f", static_cast<double>(coins));
    ServerRequest::Options report;
    report.path = kBonusReportPath;
    report.body = ServerRequest::buildBody({{"UserName", info->getUserName(true)},
                                            {"OriMoney", coinsBefore},
                                            {"OriChips", decimal(chipsBefore)},
                                            {"Class", "2"},
                                            {"Chips", next == 0 ? "1" : "0"},
                                            {"WinMoney", win}});
    report.tag = "POST test";
    report.cookieMode = ServerRequest::CookieMode::Send;
    report.read = ServerRequest::Read::PlainText;
    // Sent without an owner or callbacks: the lobby does not wait for the report, and its outcome
    // changes nothing here.
    ServerRequest::send(nullptr, report, ServerRequest::Handlers());

    // Comes after the coins, counter, chip and claim time have been set, so that one request
    // covers them all.
    player->commitUpdateRequest();

    // Starts the full wait immediately instead of waiting for the refreshed record. The lobby is
    // still blocked here, so the new menu stays off until the message is closed.
    addBonusBtnWithBlueColor(false, 0);
    removeChildByTag(TagMessageTip, true);
    messageTip = MessageTip::create();
    addChild(messageTip, 2, TagMessageTip);
    // The message layer reports back through messageTipReturnMainSence(), which unblocks the lobby
    // and decides about the wheel.
    messageTip->messageTipBouns(this, coins);
    startWait();
    FileOperation::setUserGold("200", "3小时领取奖励");
}

// Unblocks first, so that goWheelGame() at the end can block the lobby again for the wheel. A
// counter other than 0 ends the claim here.
void MainScene::messageTipReturnMainSence() {
    UnblockInterface();
    removeChildByTag(TagMessageTip, true);
    messageTip = nullptr;
    PlayerInfo* info = record();
    bonusCounter = info ? info->getBounsCount() : 0;
    if (bonusCounter != 0) return;
    // The fifth claim of the cycle: the counter moves on to 1 and the wheel opens.
    bonusCounter = 1;
    if (PlayerData* player = PlayerData::sharePlayerData()) {
        player->addPlayerChangeDelegate(this);
        // The server gets the 1 as well, because showBonusBtn() takes the counter from the record
        // and a refresh would otherwise bring the 0 back.
        player->updataServerDataWithKey("user_bounscount", "1");
        player->commitUpdateRequest();
    }
    goWheelGame();
}

// --- the wheel

void MainScene::goWheelGame() {
    // Removing by tag first keeps a single wheel on the lobby, and does nothing when there is
    // none.
    removeChildByTag(TagWheel, true);
    blockInterface();
    wheel = WheelGameLayer::create();
    addChild(wheel, 3, TagWheel);
    wheel->WheelGameView(this);
}

void MainScene::wheelRunFinished() {
    if (selectMap) selectMap->refreshDownloadProgress(1.0f);
}

void MainScene::changeUIDataWhenWheelFinish() {
    showPlayerValues();
}

// The pointer is cleared along with the removal, since the layer may be freed once its parent lets
// go of it.
void MainScene::exitWheelLayer() {
    UnblockInterface();
    removeChildByTag(TagWheel, true);
    wheel = nullptr;
}

// --- blocking

void MainScene::setInterfaceEnabled(bool enabled) {
    // Switches the controls without touching the blocked flag; that flag belongs to
    // blockInterface() and UnblockInterface().
    if (!background) return;
    if (auto* avatar = dynamic_cast<engine::Menu*>(background->getChildByTag(TagAvatarMenu)))
        avatar->setEnabled(enabled);
    if (auto* bonus = dynamic_cast<engine::Menu*>(background->getChildByTag(TagBonusMenu)))
        bonus->setEnabled(enabled);
    if (engine::Node* menu = background->getChildByTag(TagMainMenu)) {
        // The loop covers store, settings and "more games". No item has tag 2, and the cast of the
        // missing child gives null, so it is skipped.
        for (int tag = 1; tag <= 4; ++tag) {
            if (auto* item = dynamic_cast<engine::MenuItem*>(menu->getChildByTag(tag))) item->setEnabled(enabled);
        }
    }
    // The two strips take the opposite sense: true hides them, hence the negation.
    if (selectMap) selectMap->hiddenScrollView(!enabled);
    if (userNetWork) userNetWork->hiddenScrollView(!enabled);
}

// The flag is not a counter: however many panels have asked for blocking, a single
// UnblockInterface() lifts it.
void MainScene::blockInterface() {
    if (blocked) return;
    blocked = true;
    setInterfaceEnabled(false);
}

// The flag is cleared before showBonusBtn(), because the rebuilt bonus menu takes its enabled
// state from it. The rebuild also brings the countdown back in line with the record.
void MainScene::UnblockInterface() {
    if (!blocked) return;
    blocked = false;
    setInterfaceEnabled(true);
    showBonusBtn();
}

// The hub's hiding does not mark the lobby as blocked, so the hub has to report false itself to
// bring the controls back; UnblockInterface() would return early.
void MainScene::calledWhenWantHiddenInterface(bool hidden) {
    setInterfaceEnabled(!hidden);
}

// --- panels

void MainScene::btnStore() {
    blockInterface();
    removeChildByTag(TagShop, true);
    ShopLayer* shop = ShopLayer::create();
    addChild(shop, 5, TagShop);
    shop->initWithDelegate(this, 1);
}

void MainScene::exitShopLayer() {
    UnblockInterface();
    removeChildByTag(TagShop, true);
}

// Redraws the balance before the store is removed, so the lobby behind it is already up to date.
void MainScene::refreshShowWhenShopChanged() {
    showPlayerValues();
    exitShopLayer();
}

void MainScene::showSetting() {
    blockInterface();
    removeChildByTag(TagGameSet, true);
    gameSet = GameSetLayer::create();
    addChild(gameSet, 2, TagGameSet);
    gameSet->initWithDelegate(this);
}

// The settings layer is removed and its pointer cleared before the controls come back on.
void MainScene::exitGameSet() {
    removeChildByTag(TagGameSet, true);
    gameSet = nullptr;
    UnblockInterface();
}

void MainScene::bindingAccount() {
    removeChildByTag(TagGameSet, true);
    gameSet = nullptr;
    UnblockInterface();
    if (userNetWork) userNetWork->AccountBinding();
}

// Closing first leaves at most one promotion open. The pointer is set and the panel added before
// initWithDelegate(), since a close reported from inside that call needs both to remove the panel.
void MainScene::showPromotion(int zOrder) {
    closePromotionLayer();
    promotion = PromotionLayer::create();
    addChild(promotion, zOrder, TagPromotion);
    // May report closePromotionLayer() at once (the level is below the minimum).
    promotion->initWithDelegate(this);
}

void MainScene::btnPromotion() {
    // The button stays enabled while the lobby is blocked, and the store does
    // not cover it: a promotion opened over the store would lead to a second store.
    if (getChildByTag(TagShop)) return;
    showPromotion(100);
}

// The setting works once: it is read, cleared and written out straight away, so the promotion does
// not return until something sets it again.
void MainScene::calledWhenUserNetWorkFinished() {
    engine::UserDefault& settings = engine::UserDefault::shared();
    if (settings.getBoolForKey("EnableShowShopDiscount", false)) showPromotion(5);
    settings.setBoolForKey("EnableShowShopDiscount", false);
    settings.flush();
}

// May be called with no promotion open. The local reference keeps the panel alive until this
// function ends, even after its parent releases it, and clearing the member first makes a nested
// call return at once.
void MainScene::closePromotionLayer() {
    if (!promotion) return;
    engine::RefPtr<PromotionLayer> panel(promotion);
    promotion = nullptr;
    panel->removeTouchDeleate();
    panel->removeFromParentAndCleanup(true);
}

// The promotion is closed first because, opened from its button, it lies at z-order 100 and would
// cover the store at 5.
void MainScene::goBuyView() {
    closePromotionLayer();
    btnStore();
}

void MainScene::btnAvatar() {
    if (userNetWork) userNetWork->showOwnInfo();
}

// A record without a picture gets a random one: the generator yields 0 to 29, so the number is 1
// to 30. A picture already chosen is kept, and the button is rebuilt either way.
void MainScene::calledWhenWantUpdateUserHead() {
    if (PlayerInfo* info = record()) {
        if (info->getHeadPicName().empty())
            info->setHeadPicName(PlayerInfo::headPicNameForNumber(static_cast<int>(arc4random_uniform(30)) + 1));
    }
    showAvatarBtn();
}

// --- waiting view, record listener, back key

void MainScene::startWait() {
    stopWait();
    waitingView = CutomWaitingView::create();
    addChild(waitingView, kWaitingViewZOrder);
    waitingView->addWaitingAction();
}

// Harmless when no view is shown, so every reply path can call it without checking.
void MainScene::stopWait() {
    if (!waitingView) return;
    waitingView->removeWaitingAction();
    waitingView->removeFromParentAndCleanup(true);
    waitingView = nullptr;
}

// Registers again on each entry, because onExit() gives up the listener place that init() took.
void MainScene::onEnter() {
    engine::Layer::onEnter();
    if (PlayerData* player = PlayerData::sharePlayerData()) player->addPlayerChangeDelegate(this);
}

void MainScene::onExit() {
    // The profile keeps one plain listener; it must not outlive the lobby.
    PlayerData* player = PlayerData::sharePlayerData();
    // The comparison matters: if another object has registered in the meantime, its registration
    // must stay.
    if (player && player->getPlayerChangeDelegate() == this) player->removePlayerChangeDelegate();
    engine::Layer::onExit();
}

// The values are redrawn before the waiting view goes. With a panel open, the rebuilt bonus button
// stays off through the blocked flag.
void MainScene::changeSuccessForPlayerData() {
    showPlayerValues();
    showBonusBtn();
    stopWait();
}

// The values shown so far stay as they are; only the waiting view is removed, so the player can go
// on.
void MainScene::changeFaildForPlayerData() {
    stopWait();
}

void MainScene::keyBackClicked() {
    ExitMessage::openOver(this, this);
}

void MainScene::backClickByExitMSG() {
    ExitMessage::closeOver(this);
}

void MainScene::exitClickByExitMSG() {
    ExitMessage::closeOverAndQuit(this);
}
