/*
 * Shows a popup over the dimmed screen: too few coins, a new level, a count of double wins, or a
 * bonus amount. init lays down the dimming and blocks touches, then one of the messageTip methods
 * adds the content and stores the delegate for the button handlers. These add children without
 * clearing older ones, so a tip is meant to be filled once. An answer first switches off the tip's
 * own touches and then tells the delegate; the tip does not remove itself. The level popup can
 * also be answered by a timer.
 */
#include "screen/MessageTip.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/GameScene.h"
#include "app/MusicManager.h"
#include "app/PathHandler.h"
#include "app/ScreenPointConvert.h"
#include "content/DownLoadMapIconAndPro.h"
#include "engine/2d/Label.h"
#include "engine/2d/LayerColor.h"
#include "engine/2d/Sprite.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/RotateBy.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "screen/MessageTipDelegate.h"
#include "screen/ScreenNumberText.h"

namespace {

constexpr float kDigitGap = 12.5f;

// One function shared by all tips. As a local static it is created on first use, so it can be set
// at any point of program start. While it is empty, the normal download is used.
std::function<void(int)>& probabilityDownload() {
    static std::function<void(int)> download;
    return download;
}

engine::Point layout(float x, float y) {
    return ScreenPointConvert::convertPointToIPHONE(engine::Point(x, y));
}

// For positions inside a background sprite, relative to that sprite. Children placed directly on
// the tip use layout instead.
engine::Point halved(float x, float y) {
    return engine::Point(ScreenPointConvert::convertDistanceToIPHONE(x),
                         ScreenPointConvert::convertDistanceToIPHONE(y));
}

// Font size and box are used as given, without conversion, so callers pass sizes already scaled,
// such as 18 * 0.5f.
engine::Label* text(const std::string& value, const char* font, float size, const engine::Size& box,
                    const engine::Color3B& colour) {
    engine::Label* label = engine::Label::create(value, font, size, box, engine::TextAlignment::Center);
    label->setColor(colour);
    return label;
}

// A null disabled name becomes an empty text, so no null pointer is passed on as a file name.
engine::MenuItemImage* button(const char* normal, const char* selected, const char* disabled,
                              engine::MenuItem::Callback callback) {
    return engine::MenuItemImage::create(normal, selected, disabled ? disabled : "", std::move(callback));
}

// Counts as level 1 when there is no game scene, which makes level 2 the next one in
// upgradeGoNextMap.
int currentMapLevel() {
    GameScene* scene = GameScene::shareDefault();
    return scene ? scene->getCurMapLevel() : 1;
}

}  // namespace

// Replaces the download for every tip, including those already open. Passing an empty function
// brings the normal download back.
void MessageTip::setProbabilityDownload(std::function<void(int)> download) {
    probabilityDownload() = std::move(download);
}

bool MessageTip::init() {
    if (!engine::Layer::init()) return false;
    setTouchPriority(-1);
    // Works together with onTouchBegan: a touch claimed there is kept from the screen behind the
    // popup.
    setSwallowsTouches(true);
    setTouchEnabled(true);
    engine::Size win = engine::Director::getInstance()->getWinSize();
    // Lies at z 1 with alpha 200 of 255, so the screen behind stays faintly visible; the popup
    // backgrounds go above it at z 2.
    engine::LayerColor* dim =
        engine::LayerColor::create(engine::Color4B{0, 0, 0, 200}, win.width, win.height);
    dim->setPosition(engine::Point(0, 0));
    addChild(dim, 1);
    return true;
}

// Claims each touch wherever it lands. Returning false would let it through to what lies behind
// the tip.
bool MessageTip::onTouchBegan(engine::Touch*) {
    return true;
}

void MessageTip::onTouchMoved(engine::Touch*) {
    engine::log("MessageTip: touch moved");
}

void MessageTip::onTouchEnded(engine::Touch*) {
    engine::log("MessageTip: touch ended");
}

void MessageTip::onTouchCancelled(engine::Touch*) {
    engine::log("MessageTip: touch cancelled");
}

// Handlers call this before they tell the delegate, because the delegate may drop the tip and its
// members should not be needed after that.
void MessageTip::answered() {
    setTouchEnabled(false);
}

void MessageTip::messageTipMoneyNotEnough(MessageTipDelegate* delegate) {
    kind_ = Kind::MoneyNotEnough;
    delegate_ = delegate;
    engine::Sprite* background = engine::Sprite::create("msg_tip_bg.png");
    background->setPosition(layout(512, 410));
    addChild(background, 2, TagBackground);

    engine::Label* message = text("You do not have enough coins for this spin !", "Arial", 18 * 0.5f,
                                  engine::Size(176, 12), engine::Color3B{226, 226, 226});
    message->setPosition(layout(495, 420));
    addChild(message, 2);

    engine::MenuItemImage* ok =
        button("btn_tip_ok.png", "btn_tip_ok_on.png", "btn_tip_ok.png", [this](engine::Ref*) {
            answered();
            if (delegate_) delegate_->messageTipForCoinsNotEngouht();
        });
    ok->setPosition(layout(622, 355));
    ok->setTag(BtnOk);
    engine::MenuItemImage* buy =
        button("btn_tip_buy.png", "btn_tip_buy_on.png", "btn_tip_buy.png", [this](engine::Ref*) {
            answered();
            if (delegate_) delegate_->messageTipOpenShop();
        });
    buy->setPosition(layout(488, 355));
    buy->setTag(BtnBuy);
    engine::Menu* menu = engine::Menu::createWithItems({ok, buy});
    menu->setPosition(engine::Point(0, 0));
    addChild(menu, 3, TagMenu);
}

// Has two forms. With an icon name and ready set, a strip offers the next machine and the popup
// waits for a button. Otherwise there is no button, and the popup continues by itself after
// kUpgradeCloseSeconds.
void MessageTip::messageTipUpgrade(MessageTipDelegate* delegate, int level, float reward,
                                   const std::string& iconName, bool ready) {
    kind_ = Kind::Upgrade;
    delegate_ = delegate;
    level_ = level;
    reward_ = reward;
    iconName_ = iconName;
    ready_ = ready;

    engine::Sprite* background = engine::Sprite::create("levelup_bg1.png");
    background->setPosition(layout(512, 490));
    addChild(background, 2, TagBackground);
    upgradeBackground_ = background;

    // Used twice: for the light and as the starting point for the level number drawn over it.
    const engine::Point lightAt = halved(382, 128);
    engine::Sprite* light = engine::Sprite::create("levelup_light.png");
    light->setPosition(lightAt);
    background->addChild(light, -1);
    // After 0.3 seconds the light makes 200 turns of 4 seconds each, so it stops after about 800
    // seconds.
    light->runAction(
        engine::Sequence::create(engine::DelayTime::create(0.3f),
                                 engine::Repeat::create(engine::RotateBy::create(4.0f, 360), 200), nullptr));

    // Digits from the least significant, each one further left.
    std::vector<int> digits;
    unsigned value = static_cast<unsigned>(std::abs(level));
    // The body runs at least once, so level 0 still shows one digit. Level 12 gives 2 first, then
    // 1.
    do {
        digits.push_back(static_cast<int>(value % 10));
        value /= 10;
    } while (value > 0);
    engine::Sprite* number = engine::Sprite::create();
    float lastHalfWidth = 0;
    for (size_t k = 0; k < digits.size(); ++k) {
        char name[32];
        std::snprintf(name, sizeof name, "LV_NUM0%i.png", digits[k]);
        engine::Sprite* digit = engine::Sprite::create(name);
        const float w = digit->getContentSize().width;
        const float kk = static_cast<float>(k);
        // Digits go left from the origin. With a digit 20 wide, the first is centred at -10 and
        // the second at -20 - 12.5 = -32.5, so each step is half a width plus the gap.
        digit->setPosition(engine::Point(-(w / 2) * (kk + 1) - kDigitGap * kk, 0));
        number->addChild(digit);
        lastHalfWidth = w / 2;
    }
    const float n = static_cast<float>(digits.size());
    // Moves the row back to the right, as its digits all lie left of the origin. Two digits with a
    // half width of 10 give (20 + 12.5) / 2 = 16.25. The width used is that of the leading digit,
    // the last one built.
    number->setPosition(engine::Point(lightAt.x + (n * lastHalfWidth + (n - 1) * kDigitGap) / 2, lightAt.y));
    background->addChild(number, 1);

    engine::Label* prize = text(ScreenNumberText::wholeText(reward), "Arial-BoldMT", 22 * 0.5f,
                                engine::Size(31, 14), engine::Color3B{111, 60, 10});
    prize->setPosition(halved(151, 107));
    background->addChild(prize, 1);

    if (iconName.empty() || !ready) {
        // The timer runs on the background, not on the tip, so it ends when upgradeContinue
        // removes the background with cleanup.
        background->runAction(
            engine::Sequence::create(engine::DelayTime::create(kUpgradeCloseSeconds),
                                     engine::CallFunc::create([this] { upgradeContinue(); }), nullptr));
        return;
    }
    background->runAction(engine::DelayTime::create(3.0f));
    engine::Sprite* strip = engine::Sprite::create("levelup_bg2.png");
    const engine::Size bg = background->getContentSize();
    const engine::Size stripSize = strip->getContentSize();
    // The strip is a child of the background and hangs below it. With a strip 80 high the centre
    // is at -47.5, leaving its top edge 7.5 under the background's bottom edge.
    strip->setPosition(engine::Point(bg.width / 2 - 50, -(stripSize.height / 2 + 7.5f)));
    background->addChild(strip, 1);

    // The icon name comes from the machine list; it must name a file of the resource folder.
    const bool safeName = iconName.find('/') == std::string::npos && iconName.find("..") == std::string::npos;
    if (!safeName) engine::log("MessageTip: icon name \"%s\" refused", iconName.c_str());
    // A name such as "icon.png" is appended to the local path; "a/icon.png" or "..icon.png" has
    // been refused, and the path is then left empty.
    engine::Sprite* icon =
        engine::Sprite::create(safeName ? PathHandler::localPath() + iconName : std::string());
    // The icon sticks out over the strip's left edge: at a width of 100 it is centred at -20 and
    // reaches from -70 to 30.
    icon->setPosition(engine::Point(-icon->getContentSize().width / 5, stripSize.height / 2));
    strip->addChild(icon, 1);

    engine::MenuItemImage* goOn = button("levelup_bn01.png", "levelup_bn01-on.png", nullptr,
                                         [this](engine::Ref*) { upgradeContinue(); });
    goOn->setTag(BtnContinue);
    // Adding half the button's size makes the constants the position of its lower left corner,
    // whatever the image size. The other button is placed the same way.
    goOn->setPosition(
        engine::Point(112.5f + goOn->getContentSize().width / 2, 5.5f + goOn->getContentSize().height / 2));
    engine::MenuItemImage* go = button("levelup_bn02.png", "levelup_bn02-on.png", nullptr,
                                       [this](engine::Ref*) { upgradeGoNextMap(); });
    go->setTag(BtnGo);
    go->setPosition(
        engine::Point(27.5f + go->getContentSize().width / 2, 5.5f + go->getContentSize().height / 2));
    engine::Menu* menu = engine::Menu::createWithItems({goOn, go});
    menu->setPosition(engine::Point(0, 0));
    strip->addChild(menu, 1, TagMenu);
}

// Reached from the Continue button or from the closing timer. The background pointer also serves
// as a flag: the first answer clears it, and a later Continue or Go returns at once.
void MessageTip::upgradeContinue() {
    if (!upgradeBackground_) return;
    MusicManager::playEffectMusic("lobby.ogg");
    // Holds the tip until the method ends, even if the delegate releases it during its call.
    engine::RefPtr<MessageTip> keep(this);
    removeChild(upgradeBackground_, true);
    upgradeBackground_ = nullptr;
    answered();
    if (delegate_) delegate_->messageTipReturnGame();
}

// Shares the one-answer flag with upgradeContinue, so the player can either continue or go, not
// both.
void MessageTip::upgradeGoNextMap() {
    if (!upgradeBackground_) return;
    MusicManager::playEffectMusic("lobby.ogg");
    engine::RefPtr<MessageTip> keep(this);
    removeChild(upgradeBackground_, true);
    upgradeBackground_ = nullptr;
    answered();
    // Worked out once, before the delegate can change the current level, so the download and the
    // delegate get the same number: from level 4 both get 5.
    const int next = currentMapLevel() + 1;
    if (probabilityDownload())
        probabilityDownload()(next);
    else
        DownLoadMapIconAndPro::downLoadProbability(next);
    if (delegate_) delegate_->messageTipForGoNextLevelMap(next);
}

// The button's menu is a child of the background here, so its position is relative to the
// background and not to the screen.
void MessageTip::messageTipDoubleTimes(MessageTipDelegate* delegate, int count) {
    kind_ = Kind::DoubleTimes;
    delegate_ = delegate;
    count_ = count;
    engine::Sprite* background = engine::Sprite::create("doublewins_bg.png");
    background->setPosition(layout(512, 410));
    addChild(background, 2, TagBackground);

    engine::Label* times = text(ScreenNumberText::intText(count), "Arial", 28 * 0.5f, engine::Size(16, 17),
                                engine::Color3B{55, 24, 6});
    times->setPosition(halved(238, 82));
    background->addChild(times, 2);

    engine::MenuItemImage* back =
        button("bonus_bnback.png", "bonus_bnback-on.png", "bonus_bnback.png", [this](engine::Ref*) {
            answered();
            if (delegate_) delegate_->messageTipDoubleTimesReturnGame();
        });
    back->setTag(BtnBack);
    back->setPosition(halved(261, 29));
    engine::Menu* menu = engine::Menu::createWithItems({back});
    menu->setPosition(engine::Point(0, 0));
    background->addChild(menu, 3, TagMenu);
}

// The amount is kept in reward_, the same field the level popup uses for its prize.
void MessageTip::messageTipBouns(MessageTipDelegate* delegate, float amount) {
    kind_ = Kind::Bouns;
    delegate_ = delegate;
    reward_ = amount;
    engine::Sprite* light = engine::Sprite::create("levelup_light.png");
    light->setPosition(layout(364, 397));
    // Shares z 1 with the dimming but is added later, so it shows above the dimming and behind the
    // background at z 2.
    addChild(light, 1);
    light->runAction(engine::RepeatForever::create(engine::RotateBy::create(3.0f, 360)));

    engine::Sprite* background = engine::Sprite::create("bonus_msg.png");
    background->setPosition(layout(512, 384));
    addChild(background, 2, TagBackground);

    engine::Label* value = text(ScreenNumberText::streamText(amount), "Arial", 15, engine::Size(42, 16),
                                engine::Color3B{252, 190, 57});
    value->setPosition(layout(622, 386));
    addChild(value, 3);

    engine::MenuItemImage* back =
        button("bonus_bnback.png", "bonus_bnback-on.png", nullptr, [this](engine::Ref*) {
            answered();
            if (delegate_) delegate_->messageTipReturnMainSence();
        });
    back->setTag(BtnBack);
    engine::Menu* menu = engine::Menu::createWithItems({back});
    // Here the menu itself is moved and the button stays at the menu's origin, unlike the other
    // popups, where the menu sits at 0, 0 and the buttons carry the position.
    menu->setPosition(layout(652, 294));
    addChild(menu, 3, TagMenu);
}
