/*
 * Shows a panel with how many x2, x3, x5 and x10 boosters the player owns and lets one of x3, x5
 * and x10 be chosen. initBoostersLayer() builds the whole node tree once and ends by filling it
 * from the player's record; later refreshes only rewrite counts and overlays. The choice lives in
 * gSelection, outside the layer, so it outlasts a closed panel, while counts, labels and overlays
 * belong to the instance. A tap goes through choose(), which updates the choice and the overlays
 * and then tells the delegate, or opens a notice when none is owned. The notice and the shop
 * disable the panel's buttons, and each way out of them has to enable them again.
 */
#include "screen/BoostersLayer.h"

#include <string>

#include "account/PlayerData.h"
#include "app/MusicManager.h"
#include "engine/2d/Label.h"
#include "engine/2d/LayerColor.h"
#include "engine/2d/Sprite.h"
#include "engine/base/Log.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "screen/BoostersLayerDelegate.h"
#include "slot/RuleTables.h"
#include "store/ShopLayer.h"

namespace {

// In the slot order shared by countLabels_, counts_ and overlays_: x2, x3, x5, x10.
constexpr float kCountX[4] = {40, 104, 170, 234};

// x3, x5, x10; 1 not chosen, 2 chosen; all 1 at program start.
int gSelection[3] = {BoostersLayer::kNotChosen, BoostersLayer::kNotChosen, BoostersLayer::kNotChosen};

// Slot in gSelection, which has no entry for x2: multiplier 5 gives 1 here but slot 2 in counts_
// and overlays_, so the two kinds of index must not be mixed. The result -1 has to be checked
// before indexing.
int selectionIndex(int multiplier) {
    switch (multiplier) {
        case 3:
            return 0;
        case 5:
            return 1;
        case 10:
            return 2;
        default:
            return -1;
    }
}

// Relative to the button or x2 picture that carries the overlay, so one offset serves all four.
const engine::Point kOverlayAt(26.75f, 31.75f);

}  // namespace

int BoostersLayer::selection(int multiplier) {
    int i = selectionIndex(multiplier);
    return i < 0 ? kNotChosen : gSelection[i];
}

// At most one entry is chosen at a time, because choose() clears all three before it sets one; 0
// means no choice.
int BoostersLayer::chosenMultiplier() {
    for (int m : {3, 5, 10})
        if (selection(m) == kChosen) return m;
    return 0;
}

// Changes the stored choice only; an open panel keeps its overlays until showOnlyOverlay() runs.
void BoostersLayer::resetSelection() {
    for (int& s : gSelection) s = kNotChosen;
}

const char* BoostersLayer::imageFor(int multiplier) {
    const BoosterRow* row = boosterForType(multiplier);
    return (row ? *row : defaultBooster()).image;
}

// Slot in counts_ and overlays_, taken from the row's place in the booster table. That order must
// match the fixed slots 0 to 3 written by UpdateBooste2() to UpdateBooste10(), or getCount() would
// read another booster's count.
int BoostersLayer::indexOf(int multiplier) const {
    const BoosterRow* row = boosterForMultiplier(multiplier);
    return row ? static_cast<int>(boosterIndex(*row)) : -1;
}

void BoostersLayer::initBoostersLayer(BoostersLayerDelegate* delegate, int) {
    delegate_ = delegate;
    engine::LayerColor* dim = engine::LayerColor::create(engine::Color4B{0, 0, 0, 119}, 480, 320);
    dim->setPosition(engine::Point(0, 0));
    addChild(dim, 1, TagDim);

    background_ = engine::Sprite::create("boosters_bg.png");
    background_->setPosition(engine::Point(240, 160));
    addChild(background_, 2, TagBackground);

    // A plain sprite and not a menu item: x2 cannot be tapped, its overlay just lights up when
    // nothing else is chosen.
    engine::Sprite* x2 = engine::Sprite::create("boosters_x2_01.png");
    x2->setPosition(engine::Point(40, 75));
    background_->addChild(x2, 3, TagX2);
    overlays_[0] = engine::Sprite::create("boosters_x2_02.png");
    overlays_[0]->setPosition(kOverlayAt);
    x2->addChild(overlays_[0], 4);

    // The tag serves twice: the callback picks its action by it, and getButton() finds the button
    // by it.
    auto item = [this](int tag, const std::string& normal, const std::string& selected,
                       const std::string& disabled, float x, float y) {
        engine::MenuItemImage* button =
            engine::MenuItemImage::create(normal, selected, disabled, [this, tag](engine::Ref*) {
                switch (tag) {
                    case BtnX3:
                        choose(3);
                        break;
                    case BtnX5:
                        choose(5);
                        break;
                    case BtnX10:
                        choose(10);
                        break;
                    case BtnGetBoosters:
                        getBoosters();
                        break;
                    case BtnClose:
                        if (delegate_) delegate_->exitBooster();
                        break;
                    default:
                        break;
                }
            });
        button->setTag(tag);
        button->setPosition(engine::Point(x, y));
        return button;
    };
    engine::MenuItemImage* x3 = item(BtnX3, "boosters_x3_01.png", "boosters_x3_02.png", "", 105, 75);
    engine::MenuItemImage* x5 = item(BtnX5, "boosters_x5_01.png", "boosters_x5_02.png", "", 170, 75);
    engine::MenuItemImage* x10 =
        item(BtnX10, "boosters_x10_01.png", "boosters_x10_02.png", "boosters_x10_02.png", 235, 75);
    menu_ = engine::Menu::createWithItems({
        item(BtnGetBoosters, "boosters_GET_BOOSTERS.png", "boosters_GET_BOOSTERS_on.png", "", 220, 22),
        item(BtnClose, "user_BNcolse-on.png", "user_BNcolse.png", "", 261, 136),
        x3,
        x5,
        x10,
    });
    menu_->setPosition(engine::Point(0, 0));
    background_->addChild(menu_, 0, TagMenu);

    const char* overlayImages[3] = {"boosters_x3_02.png", "boosters_x5_02.png", "boosters_x10_02.png"};
    engine::MenuItemImage* items[3] = {x3, x5, x10};
    for (int i = 0; i < 3; ++i) {
        engine::Sprite* overlay = engine::Sprite::create(overlayImages[i]);
        overlay->setPosition(kOverlayAt);
        overlay->setVisible(false);
        items[i]->addChild(overlay, 4);
        // Slot 0 is already the x2 overlay, so x3, x5 and x10 go to 1, 2 and 3.
        overlays_[static_cast<size_t>(i) + 1] = overlay;
    }

    for (int i = 0; i < 4; ++i) {
        engine::Label* count =
            engine::Label::create("0", "Arial", 13, engine::Size(120, 40), engine::TextAlignment::Center);
        count->setColor(engine::Color3B{243, 192, 54});
        count->setPosition(engine::Point(kCountX[i], 45));
        background_->addChild(count, 3, TagCount2 + i);
        countLabels_[static_cast<size_t>(i)] = count;
    }
    // Must stay last: it writes through all four labels and overlays without a null check.
    Boostres_addLabelTTf();
}

engine::MenuItem* BoostersLayer::getButton(int tag) const {
    return menu_ ? dynamic_cast<engine::MenuItem*>(menu_->getChildByTag(tag)) : nullptr;
}

engine::Sprite* BoostersLayer::getOverlay(int multiplier) const {
    int i = indexOf(multiplier);
    return i < 0 ? nullptr : overlays_[static_cast<size_t>(i)];
}

int BoostersLayer::getCount(int multiplier) const {
    int i = indexOf(multiplier);
    return i < 0 ? 0 : counts_[static_cast<size_t>(i)];
}

engine::Node* BoostersLayer::getNotice() const {
    return getChildByTag(TagNotice);
}

// Reads the owned counts again, as 0 without a player record. The counts come first because the
// check of the choice reads them, and the overlays last because setCount() only hides them. With
// x5 chosen and its count now 0, gSelection[1] is cleared and the x2 overlay shows if any x2 is
// left.
void BoostersLayer::Boostres_addLabelTTf() {
    PlayerData* data = PlayerData::sharePlayerData();
    PlayerInfo* info = data ? data->getPlayerInfo() : nullptr;
    UpdateBooste2(info ? info->getMultipleTimes() : 0);
    UpdateBooste3(info ? info->getThreeTimes() : 0);
    UpdateBooste5(info ? info->getFiveTimes() : 0);
    UpdateBooste10(info ? info->getTenTimes() : 0);
    // A chosen booster that is used up is no choice any more.
    const int chosen = chosenMultiplier();
    if (chosen != 0 && getCount(chosen) <= 0) gSelection[selectionIndex(chosen)] = kNotChosen;
    showOnlyOverlay(chosenMultiplier());
}

// Hides the overlay of a booster that ran out but never shows one; that is left to
// showOnlyOverlay(). The index must be 0 to 3.
void BoostersLayer::setCount(int index, int count) {
    counts_[static_cast<size_t>(index)] = count;
    countLabels_[static_cast<size_t>(index)]->setString(std::to_string(count));
    if (count <= 0) overlays_[static_cast<size_t>(index)]->setVisible(false);
}

void BoostersLayer::UpdateBooste2(int count) {
    setCount(0, count);
}

void BoostersLayer::UpdateBooste3(int count) {
    setCount(1, count);
}

void BoostersLayer::UpdateBooste5(int count) {
    setCount(2, count);
}

void BoostersLayer::UpdateBooste10(int count) {
    setCount(3, count);
}

// A multiplier of 0 stands for no choice and lights x2, provided one is owned. For the others the
// caller has already checked the count.
void BoostersLayer::showOnlyOverlay(int multiplier) {
    for (int i = 0; i < 4; ++i) overlays_[static_cast<size_t>(i)]->setVisible(false);
    if (multiplier == 0) {
        overlays_[0]->setVisible(counts_[0] > 0);
    } else if (int i = indexOf(multiplier); i >= 0) {
        overlays_[static_cast<size_t>(i)]->setVisible(true);
    }
}

// Works as a toggle. Choosing reports the multiplier and closes the panel; tapping the chosen one
// again reports 0 and leaves the panel open. With none owned, only the notice appears and an
// earlier choice stands.
void BoostersLayer::choose(int multiplier) {
    const int s = selectionIndex(multiplier);
    if (s < 0) return;
    if (getCount(multiplier) <= 0) {
        showNotice();
        return;
    }
    if (gSelection[s] != kChosen) {
        MusicManager::playEffectMusic("click_24.ogg");
        resetSelection();
        gSelection[s] = kChosen;
        showOnlyOverlay(multiplier);
        if (delegate_) {
            delegate_->DisplayTimesNum(multiplier, imageFor(multiplier));
            delegate_->exitBooster();
        }
    } else {
        gSelection[s] = kNotChosen;
        showOnlyOverlay(0);
        MusicManager::playEffectMusic("shop.ogg");
        if (delegate_) delegate_->DisplayTimesNum(0, imageFor(0));
    }
}

// Relies on the panel's button tags lying between 1 and BtnClose; a tag without a button is
// skipped. The notice's buttons sit in a menu of their own and stay usable.
void BoostersLayer::setBoosterLayerBtnEnabled(bool enabled) {
    for (int tag = 1; tag <= BtnClose; ++tag)
        if (engine::MenuItem* button = getButton(tag)) button->setEnabled(enabled);
}

void BoostersLayer::showNotice() {
    setBoosterLayerBtnEnabled(false);
    // Drops a notice that is still open, so two never stack under the same tags.
    closeNotice();
    engine::LayerColor* dim = engine::LayerColor::create(engine::Color4B{0, 0, 0, 119}, 480, 320);
    dim->setPosition(engine::Point(0, 0));
    addChild(dim, 3, TagNoticeDim);
    engine::Sprite* notice = engine::Sprite::create("wheel_info_bg.png");
    notice->setPosition(engine::Point(240, 160));
    addChild(notice, 4, TagNotice);
    engine::Label* text = engine::Label::create("Not enough boosters, Click buy to get more", "Arial", 7,
                                                engine::Size(137, 20), engine::TextAlignment::Center);
    text->setPosition(
        engine::Point(notice->getContentSize().width / 2 - 7, notice->getContentSize().height / 2));
    notice->addChild(text);
    engine::MenuItemImage* buy = engine::MenuItemImage::create("wheel_info_BNbuy-on.png", "wheel_info_BNbuy.png",
                                                               [this](engine::Ref*) { getBoosters(); });
    buy->setTag(BtnNoticeBuy);
    buy->setPosition(engine::Point(67, 17));
    engine::MenuItemImage* ok =
        engine::MenuItemImage::create("wheel_info_BNok-on.png", "wheel_info_BNok.png", [this](engine::Ref*) {
            // Undoes the disabling at the top of showNotice(). The notice goes last, as it holds
            // the menu this callback belongs to.
            setBoosterLayerBtnEnabled(true);
            closeNotice();
        });
    ok->setTag(BtnNoticeOk);
    ok->setPosition(engine::Point(129, 17));
    engine::Menu* menu = engine::Menu::createWithItems({buy, ok});
    menu->setPosition(engine::Point(0, 0));
    notice->addChild(menu);
}

void BoostersLayer::closeNotice() {
    removeChildByTag(TagNoticeDim, true);
    removeChildByTag(TagNotice, true);
}

// Reached from the panel's own button and from the notice's buy button, hence closeNotice(). An
// earlier shop is removed first so that TagStore names a single child. The panel's buttons stay
// disabled until exitShopLayer().
void BoostersLayer::getBoosters() {
    setBoosterLayerBtnEnabled(false);
    closeNotice();
    if (engine::Node* store = getChildByTag(TagStore)) {
        store->removeAllChildrenWithCleanup(true);
        removeChild(store, true);
    }
    ShopLayer* store = ShopLayer::create();
    addChild(store, 20, TagStore);
    store->initWithDelegate(this, 2);
}

void BoostersLayer::refreshShowWhenShopChanged() {
    // What was bought shows at once, not only the next time the panel opens.
    Boostres_addLabelTTf();
    exitShopLayer();
}

// The counterpart of getBoosters(): the buttons are enabled even when no shop is found, so the
// panel cannot stay locked.
void BoostersLayer::exitShopLayer() {
    setBoosterLayerBtnEnabled(true);
    if (engine::Node* store = getChildByTag(TagStore)) {
        store->removeAllChildrenWithCleanup(true);
        removeChild(store, true);
    }
}
