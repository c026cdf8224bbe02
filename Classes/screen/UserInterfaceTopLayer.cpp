/*
 * Builds the slot screen's top bar and animates what changes on it. A new balance is normally
 * stored as a target that a scheduled tick rolls the label towards, and a large enough win from a
 * button spin also drops stacks of coins that then fly to the balance. Consecutive tags tie the
 * coins together: the flight and the clean-up both find them that way. Button touches and a full
 * experience bar are reported to the delegate. The init that takes a delegate must run first,
 * since the updates use the label, bar and menu it creates.
 */
#include "screen/UserInterfaceTopLayer.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/MusicManager.h"
#include "app/PathHandler.h"
#include "app/ScreenPointConvert.h"
#include "engine/2d/Label.h"
#include "engine/2d/ProgressTimer.h"
#include "engine/2d/Sprite.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/Sequence.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "slot/UserInterfaceDelegate.h"

namespace {

const char* kFont = "Arial";
const engine::Color3B kGold{243, 176, 86};
const engine::Color3B kWhite{255, 255, 255};
const char* kCoinImage = "c-coins.png";

// The shower's coordinates are layout units, converted by layout() on use; its times are in
// seconds.
constexpr float kDropY = 800;
constexpr float kLandY = 301;
constexpr float kLandRise = 16;
constexpr float kFallSeconds = 0.25f;
// Taken off the fall time once per coin already below in the stack, as higher coins have less far
// to fall: index 10 takes 0.25 - 0.15 = 0.10 s. An index of 17 would make the time negative, which
// limits the height of a stack.
constexpr float kFallShortening = 0.015f;
constexpr float kCoinDelay = 0.09f;
constexpr float kSecondPhaseWait = 1.0f;
constexpr float kFlySeconds = 0.25f;
const engine::Point kBalanceTarget(77, 681);

// Landing x (layout space) of every coin of the two showers, stack by stack.
constexpr float kBigA[] = {287, 277, 277, 281, 287, 289, 283, 277, 277};
constexpr float kBigB[] = {412, 402, 417, 417, 406, 412};
constexpr float kBigC[] = {539, 549, 549, 539, 539, 539, 529, 529, 529, 534, 529};
constexpr float kSmallA[] = {287, 277, 292, 297, 297, 287};
constexpr float kSmallB[] = {412, 422, 427};

engine::Point uiPoint(const char* key) {
    return ScreenPointConvert::convertPointToIPHONE(PathHandler::findUIPostion(key));
}

engine::Sprite* uiSprite(const char* key) {
    return engine::Sprite::create(PathHandler::findUIFilePathConvert(key));
}

engine::Point layout(float x, float y) {
    return ScreenPointConvert::convertPointToIPHONE(engine::Point(x, y));
}

// Halves the layout size and drops any fraction: 26 gives 13, and 25 would give 12.
float halfSize(int size) {
    return static_cast<float>(static_cast<int>(size * 0.5));
}

}  // namespace

bool UserInterfaceTopLayer::init(UserInterfaceDelegate* delegate) {
    delegate_ = delegate;

    engine::Sprite* background = uiSprite("UI_TOP_BACKGROUND");
    background->setPosition(uiPoint("UI_TOP_BACKGROUND_POSITION"));
    addChild(background, 1, TagBackground);

    const engine::Size box(ScreenPointConvert::convertDistanceToIPHONE(255),
                           ScreenPointConvert::convertDistanceToIPHONE(45));
    struct Text {
        int tag;
        const char* position;
        int size;
        engine::Color3B colour;
    };
    const Text texts[] = {
        {TagTotalMoney, "UI_TOP_NUMBER_TOTAL_MONEY_POSITION_NEW", 26, kGold},
        {TagChips, "UI_TOP_NUMBER_TOTAL_CHIPS_POSITION", 20, kGold},
        {TagGrade, "UI_TOP_NUMBER_GRADE_POSITION_NEW", 22, kGold},
        {TagExperience, "UI_TOP_NUMBER_EXPERIENCE_POSITION_NEW", 22, kWhite},
    };
    for (const Text& t : texts) {
        engine::Label* label =
            engine::Label::create("0.00", kFont, halfSize(t.size), box, engine::TextAlignment::Left);
        label->setColor(t.colour);
        label->setPosition(uiPoint(t.position));
        addChild(label, 4, t.tag);
        // The balance label is kept as a member because every roll tick reads and may rewrite it.
        if (t.tag == TagTotalMoney) money_ = label;
    }

    bar_ = engine::ProgressTimer::create(uiSprite("UI_TOP_PROSS"));
    bar_->setType(engine::ProgressTimer::Type::Bar);
    // A midpoint at the left edge with a change rate of 1 in x and 0 in y makes the bar fill from
    // left to right at full height.
    bar_->setMidpoint(engine::Point(0, 0));
    bar_->setBarChangeRate(engine::Point(1, 0));
    bar_->setPercentage(0);
    bar_->setPosition(uiPoint("UI_TOP_NUMBER_EXPERIENCE_PROGRESS_POSITION_NEW"));
    addChild(bar_, 3, TagExperienceBar);

    struct Button {
        int tag;
        const char *normal, *selected, *disabled, *position;
    };
    const Button buttons[] = {
        {BtnShop, "UI_TOP_BTN_SHOP_NORMAL", "UI_TOP_BTN_SHOP_SELECTED", "UI_TOP_BTN_SHOP_DISABLED",
         "UI_TOP_BTN_SHOP_POSITION"},
        {BtnBack, "UI_TOP_BTN_BACK_NORMAL", "UI_TOP_BTN_BACK_SELECTED", "UI_TOP_BTN_BACK_DISABLED",
         "UI_TOP_BTN_BACK_POSITION"},
        {BtnSet, "UI_TOP_BTN_SET_NORMAL", "UI_TOP_BTN_SET_SELECTED", "UI_TOP_BTN_SET_DISABLED",
         "UI_TOP_BTN_SET_POSITION"},
        {BtnWheel, "UI_TOP_BTN_WHEEL_NORMAL", "UI_TOP_BTN_WHEEL_SELECTED", "UI_TOP_BTN_WHEEL_DISABLED",
         "UI_TOP_BTN_WHEEL_POSITION"},
    };
    menu_ = engine::Menu::create();
    menu_->setPosition(engine::Point(0, 0));
    for (const Button& b : buttons) {
        engine::MenuItemSprite* item =
            engine::MenuItemSprite::create(uiSprite(b.normal), uiSprite(b.selected), uiSprite(b.disabled),
                                           [this](engine::Ref* sender) { buttonTouched(sender); });
        item->setPosition(uiPoint(b.position));
        item->setTag(b.tag);
        menu_->addChild(item);
    }
    addChild(menu_, 2, TagMenu);
    return true;
}

void UserInterfaceTopLayer::buttonTouched(engine::Ref* sender) {
    auto* item = dynamic_cast<engine::Node*>(sender);
    if (!item || !delegate_) return;
    switch (item->getTag()) {
        case BtnShop:
            delegate_->shopBtnSelected();
            break;
        case BtnWheel:
            delegate_->wheelBtnSelected();
            break;
        case BtnBack:
            delegate_->backBtnSelected();
            break;
        case BtnSet:
            delegate_->setBtnSelected();
            break;
        default:
            break;
    }
}

// True enables and false disables, despite the name. Tags in the range that have no menu item are
// skipped.
void UserInterfaceTopLayer::disableTopBtn(bool enabled) {
    for (int tag = BtnShop; tag <= BtnSet; ++tag) {
        if (auto* item = dynamic_cast<engine::MenuItem*>(menu_->getChildByTag(tag)))
            item->setEnabled(enabled);
    }
}

// Sets a new balance. The first one is written at once, so the screen does not open with a roll up
// from the placeholder; later ones roll. Coins fall only for a positive win on a button spin. With
// a total bet of 5, a win of 10 or more drops the big shower, 5 up to 10 the small one, and less
// than 5 none.
void UserInterfaceTopLayer::updateTotalMoney(const std::string& money, bool first, float totalBet,
                                             bool spunByButton, float win) {
    targetMoney_ = money;
    // Starting from the label's text, not from the previous target, lets a change in mid-roll
    // carry on from the figure on display.
    shownMoney_ = money_->getString();
    if (first) {
        money_->setString(money);
        shownMoney_ = money;
        return;
    }
    schedule([this](float) { rollTotalMoney(); }, kRollKey, kRollInterval);
    if (!spunByButton || win <= 0) return;
    if (win >= 2 * totalBet) {
        // Each count must match the length of its landing array, which is indexed by coin. Tags
        // run on from stack to stack: 9 coins take offsets 0 to 8, 6 take 9 to 14, and 11 take 15
        // to 25, so no two coins share one.
        const CoinStack big[] = {
            {TagFirstCoin, 9, 287, kBigA, "coins_long.ogg", "coins_long.ogg"},
            {TagFirstCoin + 9, 6, 412, kBigB, "coins_mid.ogg", "coins_mid.ogg"},
            {TagFirstCoin + 15, 11, 539, kBigC, "coins_long.ogg", "coins_long.ogg"},
        };
        startShower(big, 3);
    } else if (win >= totalBet) {
        const CoinStack small[] = {
            {TagFirstCoin, 6, 287, kSmallA, "coins_mid.ogg", "coins_mid.ogg"},
            {TagFirstCoin + 6, 3, 412, kSmallB, "coins_short.ogg", "coins_short.ogg"},
        };
        startShower(small, 2);
    }
}

// Picks the largest step that does not overshoot, so the roll slows as it nears the target. From a
// distance of 250 it takes 100 twice, then 10 at a time from 50. The limits are strict down to 1:
// a distance of exactly 10 steps by 1, and exactly 1 steps by 0.1.
double UserInterfaceTopLayer::rollStep(double d) {
    if (d > 100000) return 100000;
    if (d > 10000) return 10000;
    if (d > 1000) return 1000;
    if (d > 100) return 100;
    if (d > 10) return 10;
    if (d > 1) return 1;
    if (d >= 0.1) return 0.1;
    return 0.01;
}

void UserInterfaceTopLayer::rollTotalMoney() {
    const double shown = std::strtod(shownMoney_.c_str(), nullptr);
    const double target = std::strtod(targetMoney_.c_str(), nullptr);
    const double step = rollStep(std::fabs(shown - target));
    double next = shown;
    if (shown < target)
        next = shown + step;
    else if (shown > target)
        next = shown - step;
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", next);
    // The text as written is what the next tick reads back.
    const double written = std::strtod(text, nullptr);
    // Within 0.1 the target text itself is taken over, which ends the roll on the exact string
    // passed in, whatever its number of decimals, and keeps rounding from making it swing around
    // the target.
    shownMoney_ = std::fabs(written - target) <= 0.1 ? targetMoney_ : text;
    // Once the target is reached, later ticks produce the same text and leave the label untouched.
    if (money_->getString() != shownMoney_) money_->setString(shownMoney_);
}

// Drops the coins one after another, stack by stack, each landing 16 layout units above the one
// before. The final coin's action sequence also carries the start of the second phase: in the big
// shower it waits 25 * 0.09 = 2.25 s, falls for 0.10 s and rests for 1 s, so the flight begins
// after about 3.35 s.
void UserInterfaceTopLayer::startShower(const CoinStack* stacks, int stackCount) {
    // Has to come before the new coins are added, because they use the same tags as those of an
    // earlier shower.
    stopAndRemoveMoneyAction();
    const std::string image = PathHandler::pathWithFileName(kCoinImage, true);
    int coinIndex = 0;
    for (int s = 0; s < stackCount; ++s) {
        const CoinStack& stack = stacks[s];
        for (int i = 0; i < stack.coins; ++i, ++coinIndex) {
            engine::Sprite* coin = engine::Sprite::create(image);
            coin->setPosition(layout(stack.dropX, kDropY));
            addChild(coin, 0, stack.firstTag + i);
            std::vector<engine::FiniteTimeAction*> steps;
            steps.push_back(engine::DelayTime::create(kCoinDelay * static_cast<float>(coinIndex)));
            steps.push_back(
                engine::MoveTo::create(kFallSeconds - kFallShortening * static_cast<float>(i),
                                       layout(stack.landX[i], kLandY + kLandRise * static_cast<float>(i))));
            if (i == 0) {
                const char* sound = stack.landSound;
                steps.push_back(engine::CallFunc::create([sound] { MusicManager::playEffectMusic(sound); }));
            }
            if (s == stackCount - 1 && i == stack.coins - 1) {
                // The stacks are copied because the caller's array is a local that is gone by the
                // time the callback runs. The pointers inside the copy stay valid: they lead to
                // constant arrays and string literals.
                std::vector<CoinStack> kept(stacks, stacks + stackCount);
                steps.push_back(engine::DelayTime::create(kSecondPhaseWait));
                steps.push_back(engine::CallFunc::create(
                    [this, kept] { flyCoinsToBalance(kept.data(), static_cast<int>(kept.size())); }));
            }
            coin->runAction(engine::Sequence::createWithActions(steps));
        }
    }
}

// Sends the coins to the balance from the top of each stack down, 0.09 s apart across all stacks,
// and removes each on arrival. The first coin found in a stack plays that stack's arrival sound.
void UserInterfaceTopLayer::flyCoinsToBalance(const CoinStack* stacks, int stackCount) {
    int order = 0;
    for (int s = 0; s < stackCount; ++s) {
        const CoinStack& stack = stacks[s];
        bool firstOfStack = true;
        for (int i = stack.coins - 1; i >= 0; --i) {
            engine::Node* coin = getChildByTag(stack.firstTag + i);
            // A coin that is already gone is skipped without using up a delay slot, so no pause
            // appears in the flight.
            if (!coin) continue;
            std::vector<engine::FiniteTimeAction*> steps;
            steps.push_back(engine::DelayTime::create(kCoinDelay * static_cast<float>(order++)));
            steps.push_back(engine::MoveTo::create(kFlySeconds, layout(kBalanceTarget.x, kBalanceTarget.y)));
            if (firstOfStack) {
                const char* sound = stack.arriveSound;
                steps.push_back(engine::CallFunc::create([sound] { MusicManager::playEffectMusic(sound); }));
                firstOfStack = false;
            }
            steps.push_back(engine::RemoveSelf::create());
            coin->stopAllActions();
            coin->runAction(engine::Sequence::createWithActions(steps));
        }
    }
}

// Removing the coins also cancels a flight that has not started yet, since its callback hangs on
// the last coin's actions.
void UserInterfaceTopLayer::stopAndRemoveMoneyAction() {
    for (int tag = TagFirstCoin; tag <= TagLastCoinSwept; ++tag) {
        if (engine::Node* coin = getChildByTag(tag)) {
            coin->stopAllActions();
            removeChild(coin, true);
        }
    }
}

void UserInterfaceTopLayer::updateTotalChips(int chips) {
    char text[32];
    std::snprintf(text, sizeof text, "%d", chips);
    if (auto* label = dynamic_cast<engine::Label*>(getChildByTag(TagChips))) label->setString(text);
}

void UserInterfaceTopLayer::updateGrade(const std::string& text) {
    if (auto* label = dynamic_cast<engine::Label*>(getChildByTag(TagGrade))) label->setString(text);
}

void UserInterfaceTopLayer::updateExperience(const std::string& text) {
    if (auto* label = dynamic_cast<engine::Label*>(getChildByTag(TagExperience))) label->setString(text);
}

// Takes the progress as a fraction, so 0.45 fills 45 percent. At 100 or more the bar is emptied
// before the delegate hears of the level-up, so a new value set from that call is not wiped out.
void UserInterfaceTopLayer::updateExperienceProgress(float fraction) {
    bar_->setPercentage(fraction * 100);
    if (bar_->getPercentage() >= 100) {
        bar_->setPercentage(0);
        if (delegate_) delegate_->levelUp();
    }
}

// Pulses a light over the experience bar for two seconds: opacity goes to 153, down to 76, and
// through both again, then the sprite removes itself.
void UserInterfaceTopLayer::lightWhenExperenceChange() {
    auto* light = dynamic_cast<engine::Sprite*>(getChildByTag(TagExperienceLight));
    if (!light) {
        light = engine::Sprite::create(PathHandler::pathWithFileName("light_experence.png", true));
        light->setOpacity(0);
        light->setPosition(bar_->getPosition());
        addChild(light, bar_->getZOrder() + 1, TagExperienceLight);
    }
    // A change during a pulse reuses the sprite and drops its pending removal; the new pulse
    // starts from the current opacity, not from 0.
    light->stopAllActions();
    engine::FiniteTimeAction* pulse = engine::Sequence::create(engine::FadeTo::create(0.5f, 153),
                                                               engine::FadeTo::create(0.5f, 76), nullptr);
    light->runAction(
        engine::Sequence::create(engine::Repeat::create(pulse, 2), engine::RemoveSelf::create(), nullptr));
}
