/*
 * Runs one wheel spin as two parallel tracks that meet at the end. WheelGameView() builds the
 * nodes, then reads the table, then sets the first stake, and the other methods rely on that
 * order. spin() draws the segment first, so the animation only shows a result that is already
 * decided. One track turns the wheel and ends in stopped(); the other goes from credit() through a
 * profile callback to sendRecord() and its reply. Both tracks call finishIfDone(), which acts only
 * when spinning_, wheelStopped_ and recordDone_ are all true. Buttons are switched as a group, and
 * that is what keeps a second spin from starting meanwhile.
 */
#include "bonus/WheelGameLayer.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "account/PlayerData.h"
#include "account/ServerRequest.h"
#include "app/FileOperation.h"
#include "app/MusicManager.h"
#include "bonus/WheelGameDelegate.h"
#include "engine/2d/Label.h"
#include "engine/2d/LayerColor.h"
#include "engine/2d/Sprite.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/EaseExponentialInOut.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/RotateTo.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Log.h"
#include "engine/base/Plist.h"
#include "engine/base/String.h"
#include "engine/director/Director.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "slot/DrawSource.h"
#include "store/ShopLayer.h"

namespace {

// Where the wheel comes to rest for each segment, in degrees.
constexpr float kStopAngles[WheelGameLayer::kSegments] = {360, 330, 300, 270, 240, 210,
                                                          180, 150, 120, 90,  60,  30};

// Label centres on the wheel image, about 55 points from (88, 88) in 30-degree steps. The order is
// that of prizes_ and kStopAngles: label 3 is rotated by 90 degrees, and segment 4 stops at 270,
// so the two add up to a full turn and the winning label stands upright.
constexpr float kLabelPositions[WheelGameLayer::kSegments][2] = {
    {88, 143}, {115, 136}, {135, 116}, {143, 88}, {135, 60}, {115, 41},
    {88, 33},  {60, 41},   {41, 60},   {33, 88},  {41, 115}, {60, 136},
};

// Null when there is no profile object, so callers substitute 0 or an empty string.
PlayerInfo* playerInfo() {
    PlayerData* data = PlayerData::sharePlayerData();
    return data ? data->getPlayerInfo() : nullptr;
}

engine::Label* label(const std::string& text, float size, float width, float height) {
    return engine::Label::create(text, "Arial", size, engine::Size(width, height), engine::TextAlignment::Center);
}

// A whole number of a table entry; false when it is missing or not a number.
bool readNumber(engine::Dictionary* table, const std::string& key, int& out) {
    engine::Ref* value = table->objectForKey(key);
    if (!value) return false;
    std::string text = table->textForKey(key);
    if (text.empty()) return false;
    char* end = nullptr;
    // The whole text has to be a decimal number: "12" is accepted, while "12a" and "12.5" leave
    // end before the terminator and are rejected. On failure out is not written, so the caller's
    // initial value stays.
    long number = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str() || *end != '\0') return false;
    out = static_cast<int>(number);
    return true;
}

}  // namespace

// Adds only the dark backdrop. The wheel, its labels and its menu do not exist until
// WheelGameView() has run.
bool WheelGameLayer::init() {
    if (!engine::Layer::init()) return false;
    engine::LayerColor* dim = engine::LayerColor::create(engine::Color4B{0, 0, 0, 200}, 480, 320);
    dim->setPosition(engine::Point(0, 0));
    addChild(dim, 0);
    return true;
}

WheelGameLayer::~WheelGameLayer() {
    PlayerData* data = PlayerData::sharePlayerData();
    // Removal takes no argument, so the check makes sure this layer is still the registered
    // listener and does not unhook someone else's. Without the removal the profile would keep a
    // pointer to a destroyed layer.
    if (listening_ && data && data->getPlayerChangeDelegate() == this) data->removePlayerChangeDelegate();
}

// Each bound is inclusive and the next one exclusive. With bounds starting 0, 10, 25, a draw of 9
// gives segment 1 and a draw of 10 gives segment 2. The first matching pair wins if bounds are out
// of order, and a draw that fits no pair falls to the last segment, whose own bound is never
// compared as a start.
int WheelGameLayer::segmentFor(const std::array<int, kSegments>& lower, int r) {
    for (int k = 0; k + 1 < kSegments; ++k) {
        if (lower[static_cast<size_t>(k)] <= r && r < lower[static_cast<size_t>(k) + 1]) return k + 1;
    }
    return kSegments;
}

// Thousands are cut off, not rounded: 9999 stays "9999", 10000 becomes "10k" and 12999 becomes
// "12k".
std::string WheelGameLayer::segmentText(int amount) {
    char text[32];
    if (amount > 9999)
        std::snprintf(text, sizeof text, "%dk", amount / 1000);
    else
        std::snprintf(text, sizeof text, "%d", amount);
    return text;
}

void WheelGameLayer::WheelGameView(WheelGameDelegate* delegate) {
    delegate_ = delegate;
    engine::Size win = engine::Director::getInstance()->getWinSize();
    background_ = engine::Sprite::create("wheel_bg.png");
    background_->setPosition(engine::Point(win.width / 2, win.height / 2));
    addChild(background_, 1, TagBackground);

    wheel_ = engine::Sprite::create("wheel_0.png");
    wheel_->setPosition(engine::Point(98, 97));
    background_->addChild(wheel_, 0, TagWheel);
    engine::Sprite* pointer = engine::Sprite::create("wheel_Top.png");
    pointer->setPosition(engine::Point(98, 97));
    background_->addChild(pointer, 2);

    // All five buttons go through onButton() and are told apart by tag alone. Raise and lower even
    // share their images.
    auto button = [this](int tag, const char* normal, const char* selected, const char* disabled, float x,
                         float y) {
        engine::MenuItemImage* item = engine::MenuItemImage::create(
            normal, selected, disabled ? disabled : "", [this, tag](engine::Ref*) { onButton(tag); });
        item->setTag(tag);
        item->setPosition(engine::Point(x, y));
        return static_cast<engine::MenuItem*>(item);
    };
    menu_ = engine::Menu::createWithItems({
        button(BtnClose, "store_close.png", "store_close-on.png", nullptr, 283, 215),
        button(BtnSpin, "wheel_spin.png", "wheel_spin-on.png", "wheel_spin-off.png", 251, 27),
        button(BtnBuy, "wheel_buybn.png", "wheel_buybn-on.png", "wheel_buybn-off.png", 289, 173),
        button(BtnRaise, "wheel_Raisebn.png", "wheel_Raisebn-on.png", "wheel_Raisebn-off.png", 250, 133),
        button(BtnLower, "wheel_Raisebn.png", "wheel_Raisebn-on.png", "wheel_Raisebn-off.png", 250, 74),
    });
    menu_->setPosition(engine::Point(0, 0));
    background_->addChild(menu_, 3, TagMenu);

    chipsLabel_ = label("0", 12, 50, 20);
    chipsLabel_->setPosition(engine::Point(248, 171));
    background_->addChild(chipsLabel_, 4, TagChips);
    stakeLabel_ = label("1", 18, 50, 20);
    stakeLabel_->setPosition(engine::Point(250, 106));
    background_->addChild(stakeLabel_, 4, TagStake);

    for (int k = 0; k < kSegments; ++k) {
        // The text is a placeholder; changeStep(0) below replaces it through refreshSegments().
        // The label's tag is its zero-based segment index.
        engine::Label* text = label("0000k", 9, 25, 10);
        text->setRotation(30.0f * static_cast<float>(k));
        text->setPosition(engine::Point(kLabelPositions[k][0], kLabelPositions[k][1]));
        wheel_->addChild(text, 4, k);
        segmentLabels_[static_cast<size_t>(k)] = text;
    }

    showChips();
    readTable();
    step_ = 1;
    // A step of 0 keeps step 1 but still fills in the stake, the segment labels and the button
    // states. It has to follow readTable(), because it uses prizes_ and tableUsable_.
    changeStep(0);
}

void WheelGameLayer::readTable() {
    const std::string path = FileOperation::getFilePath() + "/MapResource/WheelProbability.plist";
    engine::RefPtr<engine::Dictionary> table = engine::Plist::readDictionary(path);
    // Everything is reset before the file is looked at, so an early return leaves an unplayable
    // wheel with zero prizes.
    tableUsable_ = false;
    lowerBounds_.fill(0);
    prizes_.fill(0);
    if (!table) {
        engine::log("WheelGameLayer: no readable wheel table at %s; the wheel cannot be spun", path.c_str());
        return;
    }
    // A bad entry clears this flag but does not end the loop, so one pass logs the problems of all
    // the segments.
    bool usable = true;
    for (int k = 0; k < kSegments; ++k) {
        const std::string n = std::to_string(k + 1);
        int lower = 0, prize = 0;
        if (!readNumber(table.get(), "ProNum" + n, lower)) {
            engine::log("WheelGameLayer: the wheel table has no number under ProNum%s", n.c_str());
            usable = false;
        } else if (lower < 0 || lower > 99) {
            // Only logged: usable stays true, because segmentFor() returns a valid segment
            // whatever the bounds are.
            engine::log("WheelGameLayer: ProNum%s = %d is outside 0 to 99", n.c_str(), lower);
        }
        if (!readNumber(table.get(), "Part" + n + "Num", prize) || prize < 0) {
            engine::log("WheelGameLayer: the wheel table has no usable prize under Part%sNum", n.c_str());
            usable = false;
            prize = 0;
        }
        lowerBounds_[static_cast<size_t>(k)] = lower;
        prizes_[static_cast<size_t>(k)] = prize;
        if (k > 0 && lower < lowerBounds_[static_cast<size_t>(k) - 1])
            engine::log("WheelGameLayer: ProNum%s = %d is below the bound before it", n.c_str(), lower);
    }
    tableUsable_ = usable;
    if (!usable) {
        // One bad entry voids the whole prize list, so the labels show 0 everywhere and not a mix
        // of real and missing amounts.
        prizes_.fill(0);
        engine::log("WheelGameLayer: the wheel table is not usable; the wheel cannot be spun");
    }
}

// Returns null before WheelGameView() has made the menu, and for a tag that no button carries.
engine::MenuItem* WheelGameLayer::getButton(int tag) const {
    return menu_ ? dynamic_cast<engine::MenuItem*>(menu_->getChildByTag(tag)) : nullptr;
}

// An index outside 0 to 11 gives an empty string. A valid index needs WheelGameView() to have run,
// since the label pointers are null until then.
std::string WheelGameLayer::getSegmentLabel(int index) const {
    return index >= 0 && index < kSegments ? segmentLabels_[static_cast<size_t>(index)]->getString() : "";
}

void WheelGameLayer::onButton(int tag) {
    switch (tag) {
        case BtnClose:
            if (delegate_) delegate_->exitWheelLayer();
            break;
        case BtnBuy:
            openStore();
            break;
        case BtnRaise:
            MusicManager::playEffectMusic("wheel_raise.ogg");
            changeStep(+1);
            break;
        case BtnLower:
            MusicManager::playEffectMusic("wheel_lower.ogg");
            changeStep(-1);
            break;
        case BtnSpin: {
            MusicManager::playEffectMusic("wheel_spin.ogg");
            // The balance is taken from the label, so the check uses the number the player sees,
            // and showChips() must run after a change for it to be current. With 5 chips shown and
            // a stake of 10, the chips panel opens and no spin starts.
            const int chips = std::atoi(chipsLabel_->getString().c_str());
            if (chips > 0 && chips >= stake_)
                spin();
            else
                showChipsPanel();
            break;
        }
        default:
            break;
    }
}

void WheelGameLayer::changeStep(int delta) {
    // step_ counts from 1 and is held within 1 to kSteps, hence the -1 when indexing the stakes.
    // Lowering from step 1 stays at step 1.
    step_ = std::max(1, std::min(kSteps, step_ + delta));
    stakeLabel_->setString(std::to_string(kWheelStakes[step_ - 1]));
    stake_ = std::atoi(stakeLabel_->getString().c_str());
    // This also refreshes the raise and lower buttons, whose state depends on the new step.
    setWheelButtonsEnabled(true);
    refreshSegments();
}

void WheelGameLayer::refreshSegments() {
    for (int k = 0; k < kSegments; ++k)
        segmentLabels_[static_cast<size_t>(k)]->setString(segmentText(prizes_[static_cast<size_t>(k)] * stake_));
}

void WheelGameLayer::setWheelButtonsEnabled(bool enabled) {
    // The loop relies on the ButtonTag values being consecutive from BtnClose to BtnSpin; a new
    // button has to keep that range unbroken.
    for (int tag = BtnClose; tag <= BtnSpin; ++tag) {
        engine::MenuItem* item = getButton(tag);
        if (!item) continue;
        bool on = enabled;
        // Passing true is a request, not a guarantee: lower stays off at the first step, raise at
        // the last, and spin while the table is unusable.
        if (tag == BtnLower) on = on && step_ > 1;
        if (tag == BtnRaise) on = on && step_ < kSteps;
        if (tag == BtnSpin) on = on && tableUsable_;
        item->setEnabled(on);
    }
}

void WheelGameLayer::spin() {
    background_->removeChildByTag(TagLight, true);
    setWheelButtonsEnabled(false);
    // Set before credit() is called, because sendRecord() ignores calls made while no spin is
    // running. The three flags are cleared together so that nothing left from the last spin can
    // complete this one.
    spinning_ = true;
    wheelStopped_ = recordDone_ = recordSent_ = false;

    // The remainder gives 0 to 99, the range the table's lower bounds are written for.
    random_ = static_cast<int>(DrawSource::next() % 100u);
    segment_ = segmentFor(lowerBounds_, random_);
    engine::log("WheelGameLayer: r = %d, segment %d", random_, segment_);

    PlayerData* data = PlayerData::sharePlayerData();
    PlayerInfo* info = playerInfo();
    if (data) {
        // Registered before credit() commits the update, so that its outcome is reported to this
        // layer.
        data->addPlayerChangeDelegate(this);
        listening_ = true;
    }
    record_ = SpinRecord();
    // The balances are noted before credit() changes the profile, since the record reports what
    // the player had before the spin.
    record_.money = info ? info->getTotalMoney() : std::string();
    record_.chipsBefore = info ? info->getCherry() : 0;
    credit();

    wheel_->stopAllActions();
    stopAllActions();
    // The turn is absolute: start from the rest angle within one turn so every
    // spin makes its eight turns and more.
    wheel_->setRotation(std::fmod(wheel_->getRotation(), 360.0f));
    // Segment 2 ends at 330 + 2880 = 3210 degrees, which the line above brings back to 330 at the
    // next spin. A following segment 1 has the target 3240 and turns 2910 degrees; from 3210 it
    // would move only 30.
    const float target = kStopAngles[segment_ - 1] + 2880.0f;
    wheel_->runAction(engine::Sequence::create(
        engine::EaseExponentialInOut::create(engine::RotateTo::create(8.0f, target)),
        engine::CallFunc::create([this] { stopped(); }), nullptr));
    MusicManager::playEffectMusic("wheel_run.ogg");
}

void WheelGameLayer::credit() {
    PlayerData* data = PlayerData::sharePlayerData();
    if (!data) {
        // With no profile there is no callback to wait for, so the record goes out directly and
        // the spin can still finish.
        sendRecord();
        return;
    }
    const int prize = prizes_[static_cast<size_t>(segment_ - 1)] * stake_;
    // The segment's position fixes the kind of prize, while the plist supplies only the amount.
    switch (kWheelSegmentPrizes[segment_ - 1]) {
        case WheelPrize::Chips:
            // Prize and stake are both chips here, so one net change covers them. With a stake of
            // 10 and 3 per chip the profile gains 20, but the record keeps the full 30 because the
            // stake is sent separately as WheelBet.
            data->addPlayerUserMultipleNumCheery(prize - stake_);
            record_.chips = prize;
            break;
        case WheelPrize::Experience:
            data->addPlayerExpWithNum(prize);
            data->addPlayerUserMultipleNumCheery(-stake_);
            record_.experience = prize;
            break;
        case WheelPrize::Boost5:
            data->addPlayerUserMultipleNum5(prize);
            data->addPlayerUserMultipleNumCheery(-stake_);
            record_.boost5 = prize;
            break;
        case WheelPrize::Coins:
            data->addPlayerMoneyWithNum(static_cast<float>(prize));
            data->addPlayerUserMultipleNumCheery(-stake_);
            record_.coins = prize;
            break;
        case WheelPrize::Boost3:
            data->addPlayerUserMultipleNum3(prize);
            data->addPlayerUserMultipleNumCheery(-stake_);
            record_.boost3 = prize;
            break;
    }
    // Committed once after the switch, so prize and stake travel in the same update.
    data->commitUpdateRequest();
}

// All three outcomes lead to sendRecord(), because finishIfDone() waits for the record's answer
// and the buttons would otherwise stay off.
void WheelGameLayer::changeSuccessForPlayerData() {
    sendRecord();
}

void WheelGameLayer::changeFaildForPlayerData() {
    engine::log("WheelGameLayer: the wheel's profile update did not reach the server");
    sendRecord();
}

void WheelGameLayer::changeRefusedForPlayerData() {
    engine::log("WheelGameLayer: the server refused the wheel's profile update");
    sendRecord();
}

void WheelGameLayer::sendRecord() {
    // One record per spin, whatever the profile update went through.
    if (!spinning_ || recordSent_) return;
    // Marked before the request goes out, so a second profile callback in the same spin cannot
    // send another record.
    recordSent_ = true;
    PlayerInfo* info = playerInfo();
    ServerRequest::Options options;
    options.path = kRecordPath;
    options.tag = kRecordTag;
    options.cookieMode = ServerRequest::CookieMode::Send;
    options.read = ServerRequest::Read::PlainText;
    // Of the five prize fields at most one is non-zero, the one credit() filled in; the others
    // keep the zeros of the fresh SpinRecord.
    options.body = ServerRequest::buildBody({
        {"UserName", info ? info->getUserName(true) : std::string()},
        {"OriMoney", record_.money},
        {"OriChips", std::to_string(record_.chipsBefore)},
        {"Class", "1"},
        {"WheelBet", std::to_string(stake_)},
        {"Chips", std::to_string(record_.chips)},
        {"Experience", std::to_string(record_.experience)},
        {"Boosterx3", std::to_string(record_.boost3)},
        {"Boosterx5", std::to_string(record_.boost5)},
        {"WinMoney", std::to_string(record_.coins)},
    });
    ServerRequest::Handlers handlers;
    // A failed transfer counts as an answer too. The record is not sent again, and the player gets
    // the wheel back either way.
    auto done = [this] {
        recordDone_ = true;
        finishIfDone();
    };
    handlers.onFailure = [done](const engine::HttpResponse&) { done(); };
    handlers.onReply = [done](const ServerRequest::Reply&) { done(); };
    ServerRequest::send(this, options, std::move(handlers));
}

void WheelGameLayer::stopped() {
    wheelStopped_ = true;
    background_->removeChildByTag(TagLight, true);
    engine::Sprite* light = engine::Sprite::create("wheel_light.png");
    light->setOpacity(0);
    light->setPosition(engine::Point(97, 141.5f));
    background_->addChild(light, 1, TagLight);
    // Each pulse takes one second, half up to opacity 153 and half down to 76. After three pulses
    // the light removes itself; a spin started sooner removes it by its tag.
    light->runAction(engine::Sequence::create(
        engine::Repeat::create(engine::Sequence::create(engine::FadeTo::create(0.5f, 153),
                                                        engine::FadeTo::create(0.5f, 76), nullptr),
                               3),
        engine::RemoveSelf::create(), nullptr));
    finishIfDone();
}

void WheelGameLayer::finishIfDone() {
    // Called from both tracks, in either order. The first caller returns here, and the second goes
    // on and clears spinning_, so the ending runs once per spin.
    if (!spinning_ || !wheelStopped_ || !recordDone_) return;
    spinning_ = false;
    setWheelButtonsEnabled(true);
    PlayerData* data = PlayerData::sharePlayerData();
    // The listener is dropped once the spin is over, so later profile updates no longer reach this
    // layer. It is left alone if another object has registered since.
    if (listening_ && data && data->getPlayerChangeDelegate() == this) data->removePlayerChangeDelegate();
    listening_ = false;
    showChips();
    // A wheel whose opener has gone (the scene left while the record was out)
    // has nobody to tell.
    if (delegate_ && isRunning()) {
        delegate_->changeUIDataWhenWheelFinish();
        // This extra notice goes out only for an experience prize; the data refresh above is sent
        // for every kind.
        if (kWheelSegmentPrizes[segment_ - 1] == WheelPrize::Experience) delegate_->wheelRunFinished();
    }
}

void WheelGameLayer::showChips() {
    PlayerInfo* info = playerInfo();
    // Shows 0 without a profile, which also makes the spin button open the chips panel.
    chipsLabel_->setString(std::to_string(info ? info->getCherry() : 0));
}

void WheelGameLayer::showChipsPanel() {
    // Clears a panel that may still be there, so the tags name one panel and one dim layer at a
    // time.
    closeChipsPanel();
    // The wheel's buttons stay off while the panel is up. OK turns them on again; buy leaves them
    // off and hands over to openStore().
    setWheelButtonsEnabled(false);
    engine::LayerColor* dim = engine::LayerColor::create(engine::Color4B{0, 0, 0, 119}, 480, 320);
    dim->setPosition(engine::Point(0, 0));
    addChild(dim, 0, TagChipsPanelDim);
    engine::Sprite* panel = engine::Sprite::create("wheel_info_bg.png");
    panel->setPosition(background_->getPosition());
    addChild(panel, 3, TagChipsPanel);
    engine::Label* text = label("Not enough chips, Click buy to get more?", 7, 137, 20);
    text->setPosition(
        engine::Point(panel->getContentSize().width / 2 - 7, panel->getContentSize().height / 2));
    panel->addChild(text, 1);
    engine::MenuItemImage* buy =
        engine::MenuItemImage::create("wheel_info_BNbuy.png", "wheel_info_BNbuy-on.png", [this](engine::Ref*) {
            closeChipsPanel();
            openStore();
        });
    buy->setTag(BtnPanelBuy);
    buy->setPosition(engine::Point(67, 17));
    engine::MenuItemImage* ok =
        engine::MenuItemImage::create("wheel_info_BNok.png", "wheel_info_BNok-on.png", [this](engine::Ref*) {
            setWheelButtonsEnabled(true);
            closeChipsPanel();
        });
    ok->setTag(BtnPanelOk);
    ok->setPosition(engine::Point(129, 17));
    engine::Menu* menu = engine::Menu::createWithItems({buy, ok});
    menu->setPosition(engine::Point(0, 0));
    panel->addChild(menu, 2);
}

void WheelGameLayer::closeChipsPanel() {
    removeChildByTag(TagChipsPanelDim, true);
    removeChildByTag(TagChipsPanel, true);
}

void WheelGameLayer::openStore() {
    setWheelButtonsEnabled(false);
    // An earlier store is removed first, so that TagStore finds the current one when
    // exitShopLayer() looks for it.
    if (engine::Node* store = getChildByTag(TagStore)) {
        store->removeAllChildrenWithCleanup(true);
        removeChild(store, true);
    }
    ShopLayer* store = ShopLayer::create();
    addChild(store, 20, TagStore);
    // The exclusive tab: the chip packages.
    store->initWithDelegate(this, 3);
}

// Updates the chips shown here and lets the opener refresh its own display, then closes the store
// through exitShopLayer(), which also gives the buttons back.
void WheelGameLayer::refreshShowWhenShopChanged() {
    showChips();
    if (delegate_) delegate_->changeUIDataWhenWheelFinish();
    exitShopLayer();
}

// Turns the buttons on even when no store is found, so a repeated call does no more than refresh
// their state.
void WheelGameLayer::exitShopLayer() {
    setWheelButtonsEnabled(true);
    if (engine::Node* store = getChildByTag(TagStore)) {
        store->removeAllChildrenWithCleanup(true);
        removeChild(store, true);
    }
}
