/*
 * Builds the slot screen's bottom panel from image and position keys looked up through
 * PathHandler, then relays in both directions. Touches on the menu items reach one handler, which
 * picks the delegate call from the item's tag; texts coming back from the owner are written to
 * labels found by tag. The layer works out no bets or wins itself. The init that takes a delegate
 * has to run before the other calls, since they rely on the menu and labels it creates.
 */
#include "screen/UserInterfaceLayer.h"

#include <cstdio>

#include "app/FileOperation.h"
#include "app/PathHandler.h"
#include "app/ScreenPointConvert.h"
#include "engine/2d/Animation.h"
#include "engine/2d/Label.h"
#include "engine/2d/Sprite.h"
#include "engine/actions/Animate.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "slot/UserInterfaceDelegate.h"

namespace {

const char* kFont = "Arial";
const engine::Color3B kNumberColour{223, 211, 102};

// Positions read from the layout keys are in layout space and have to be converted before a node
// can use them.
engine::Point uiPoint(const char* key) {
    return ScreenPointConvert::convertPointToIPHONE(PathHandler::findUIPostion(key));
}

engine::Sprite* uiSprite(const char* key) {
    return engine::Sprite::create(PathHandler::findUIFilePathConvert(key));
}

// Half the layout size, cut to a whole number: 20 * 0.5 gives a font size of 10.
float numberFontSize() {
    return static_cast<float>(static_cast<int>(20 * 0.5));
}

}  // namespace

// The delegate is kept as a plain pointer and not owned, so it has to outlive the touches on this
// panel; with null the buttons do nothing.
bool UserInterfaceLayer::init(UserInterfaceDelegate* delegate) {
    delegate_ = delegate;

    engine::Sprite* background = uiSprite("UI_BOTTOM_BACKGROUND");
    background->setPosition(uiPoint("UI_BOTTOM_BACKGROUND_POSITION"));
    addChild(background, 1, TagBackground);

    struct Button {
        int tag;
        const char *normal, *selected, *disabled, *position;
    };
    // The tags used here run without a gap from BtnPayTable to BtnBoosters, which lets
    // disablePlayBtn walk them as a range.
    const Button buttons[] = {
        {BtnPayTable, "UI_BTN_PLAY_TABLE_NORMAL", "UI_BTN_PLAY_TABLE_SELECTED", "UI_BTN_PLAY_TABLE_DISABLED",
         "UI_BTN_PLAY_TABLE_POSITION"},
        {BtnLines, "UI_BTN_LINES_PLUS_NORMAL", "UI_BTN_LINES_PLUS_SELECTED", "UI_BTN_LINES_PLUS_DISABLED",
         "UI_BTN_LINES_PLUS_POSITION"},
        {BtnBet, "UI_BTN_BET_PLUS_NORMAL", "UI_BTN_BET_PLUS_SELECTED", "UI_BTN_BET_PLUS_DISABLED",
         "UI_BTN_BET_PLUS_POSITION"},
        {BtnMaxLines, "UI_MAX_LINES_NORMAL", "UI_MAX_LINES_SELECTED", "UI_MAX_LINES_DISABLED",
         "UI_MAX_LINES_POSITION"},
        {BtnSpin, "UI_SPIN_NORMAL", "UI_SPIN_SELECTED", "UI_SPIN_DISABLED", "UI_SPIN_POSITION"},
        {BtnBoosters, "UI_BOOSTERSNAME_ON", "UI_BOOSTERSNAME", "UI_BOOSTERSNAME_OFF", "UI_BOOSTERS"},
    };
    menu_ = engine::Menu::create();
    // With the menu at the origin, its items can use the same converted positions as the nodes
    // added to the layer directly.
    menu_->setPosition(engine::Point(0, 0));
    for (const Button& b : buttons) {
        engine::MenuItemSprite* item =
            engine::MenuItemSprite::create(uiSprite(b.normal), uiSprite(b.selected), uiSprite(b.disabled),
                                           [this](engine::Ref* sender) { menuCallBack(sender); });
        item->setPosition(uiPoint(b.position));
        item->setTag(b.tag);
        menu_->addChild(item);
    }
    addChild(menu_, 2, TagMenu);

    const engine::Size numberBox(ScreenPointConvert::convertDistanceToIPHONE(120),
                                 ScreenPointConvert::convertDistanceToIPHONE(45));
    addNumberLabel("UI_NUMBER_LINES_POSITION", LayerTagUINumberLines, 3, numberBox);
    addNumberLabel("UI_NUMBER_BETS_POSITION", TagBets, 3, numberBox);
    // This label is kept as a member because the Spin branch of menuCallBack reads its text back;
    // the others are reached by tag.
    totalBets_ = addNumberLabel("UI_NUMBER_TOTAL_BETS_POSITION", TagTotalBets, 3, numberBox);
    addNumberLabel("UI_NUMBER_WIN_POSITION", TagWins, 3, numberBox);
    addNumberLabel("UI_BOOSTERS_NUM_POSITION", TagBoosterCount, 6, engine::Size(51, 11));
    return true;
}

engine::Label* UserInterfaceLayer::addNumberLabel(const char* positionKey, int tag, int z,
                                                  const engine::Size& box) {
    engine::Label* label =
        engine::Label::create("0.00", kFont, numberFontSize(), box, engine::TextAlignment::Left);
    label->setColor(kNumberColour);
    label->setPosition(uiPoint(positionKey));
    addChild(label, z, tag);
    return label;
}

void UserInterfaceLayer::menuCallBack(engine::Ref* sender) {
    auto* item = dynamic_cast<engine::Node*>(sender);
    if (!item || !delegate_) return;
    switch (item->getTag()) {
        case BtnPayTable:
            delegate_->payTableBtnSelected();
            break;
        case BtnLines:
            delegate_->linesPlusBtnSelected();
            break;
        case BtnBet:
            delegate_->betPlusBtnSelected();
            break;
        case BtnMaxLines:
            delegate_->maxLinesBtnSelected();
            break;
        case BtnSpin:
            // The delegate goes first, so the text handed on afterwards is what the label shows
            // once the spin request has been handled.
            delegate_->spinBtnSelected();
            FileOperation::setUserPurchase(totalBets_->getString());
            break;
        case BtnBoosters:
            // The argument is 0 for the first press in this layer's life and 1 for each later one;
            // setting the flag before the call would lose that 0.
            delegate_->addBoostersLayer(boostersOpenedOnce ? 1 : 0);
            boostersOpenedOnce = true;
            break;
        case BtnLinesSub:
            delegate_->linesSubBtnSelected();
            break;
        case BtnBetSub:
            delegate_->betSubBtnSelected();
            break;
        default:
            break;
    }
}

// Despite the name, true enables the buttons and false disables them: the value goes straight to
// setEnabled.
void UserInterfaceLayer::disablePlayBtn(bool enabled) {
    for (int tag = BtnPayTable; tag <= BtnBoosters; ++tag) {
        if (auto* item = dynamic_cast<engine::MenuItem*>(menu_->getChildByTag(tag)))
            item->setEnabled(enabled);
    }
}

// A tag with no label under it is passed over silently, so a wrong tag shows up only as a text
// that does not change.
void UserInterfaceLayer::setLabel(int tag, const std::string& text) {
    if (auto* label = dynamic_cast<engine::Label*>(getChildByTag(tag))) label->setString(text);
}

void UserInterfaceLayer::updateLinesNum(const std::string& text) {
    setLabel(LayerTagUINumberLines, text);
}

void UserInterfaceLayer::updateBetsNum(const std::string& text) {
    setLabel(TagBets, text);
}

void UserInterfaceLayer::updateTotalBetsNum(const std::string& text) {
    setLabel(TagTotalBets, text);
}

void UserInterfaceLayer::updateWinsNum(const std::string& text) {
    setLabel(TagWins, text);
}

void UserInterfaceLayer::updateDoubleNum(int count, int multiple, const std::string& image) {
    (void)multiple;
    // The old image goes first in every case: a count of 0 then leaves no image, and a new booster
    // cannot leave two sprites under the same tag.
    removeChildByTag(TagBoosterImage, true);
    if (count != 0) {
        bool isPoint = false;
        engine::Point where =
            engine::pointFromString(PathHandler::findUIFilePath("UI_BOOSTERSIMAGE"), &isPoint);
        // Either source yields an unconverted layout point, so the one conversion below serves
        // both.
        if (!isPoint) where = PathHandler::findUIPostion("UI_BOOSTERS");
        engine::Sprite* sprite = engine::Sprite::create(PathHandler::pathWithFileName(image, true));
        sprite->setPosition(ScreenPointConvert::convertPointToIPHONE(where));
        addChild(sprite, 3, TagBoosterImage);
    }
    setLabel(TagBoosterCount, std::to_string(count));
}

// Plays the light once beside the win label: 15 frames at 1/18 s each last about 0.83 s. The
// sprite stays on the layer afterwards and the next win reuses it.
void UserInterfaceLayer::lightWhenWinCoins() {
    engine::Animation* animation = engine::Animation::create();
    for (int i = 1; i <= kWinLightFrames; ++i) {
        char name[32];
        // The number is not padded to a fixed width: frame 1 is win_0001.png but frame 10 is
        // win_00010.png, and the image files have to follow that.
        std::snprintf(name, sizeof name, "win_000%i.png", i);
        animation->addSpriteFrameWithFileName(PathHandler::pathWithFileName(name, true));
    }
    animation->setDelayPerUnit(kWinLightFrameSeconds);

    auto* light = dynamic_cast<engine::Sprite*>(getChildByTag(TagWinLight));
    if (!light) {
        light = engine::Sprite::create(PathHandler::pathWithFileName("win_0001.png", true));
        engine::Node* win = getChildByTag(TagWins);
        engine::Point at = win ? win->getPosition() : engine::Point(0, 0);
        const float offset = ScreenPointConvert::convertDistanceToIPHONE(10);
        light->setPosition(engine::Point(at.x + offset, at.y + offset));
        // One step above the win label, so 3 + 1 = 4 for the label that init creates.
        addChild(light, (win ? win->getZOrder() : 3) + 1, TagWinLight);
    }
    // A win during a running light restarts it instead of putting two animations on one sprite.
    light->stopAllActions();
    light->runAction(engine::Animate::create(animation));
}
