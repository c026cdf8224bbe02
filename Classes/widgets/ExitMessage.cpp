/*
 * Builds the exit confirmation over a node and reports the answer to a listener. openOver attaches
 * the dialog under a fixed tag and then fills it; closeOver finds it again by that tag. The
 * buttons do not remove the dialog themselves: they stop its touch handling and call the listener.
 */
#include "widgets/ExitMessage.h"

#include "app/ScreenPointConvert.h"
#include "engine/2d/Label.h"
#include "engine/2d/LayerColor.h"
#include "engine/2d/Sprite.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/ui/MenuItemImage.h"
#include "widgets/BlockMenu.h"
#include "widgets/ExitMessageDelegate.h"

bool ExitMessage::init() {
    if (!engine::Layer::init()) return false;
    engine::Director* director = engine::Director::getInstance();
    director->getTouchDispatcher()->addTargetedDelegate(this, -128, true);
    engine::Size win = director->getWinSize();
    addChild(engine::LayerColor::create(engine::Color4B{0, 0, 0, 200}, win.width, win.height), 2);
    return true;
}

// The listener is kept as a bare pointer and used when a button is pressed, so it must still exist
// then.
void ExitMessage::showMessage(ExitMessageDelegate* listener) {
    delegate = listener;
    auto at = [](float x, float y) { return ScreenPointConvert::convertPointToIPHONE(engine::Point(x, y)); };

    engine::Sprite* background = engine::Sprite::create("msg_tip_bg.png");
    background->setPosition(at(512, 410));
    // Shares z-order 2 with the dimming layer from init and is added after it; the buttons go
    // above both at 3.
    addChild(background, 2, kBackgroundTag);

    engine::Label* text = engine::Label::create("Exit Lucktown ?", "Arial", 30 * 0.5f, engine::Size(176, 35),
                                                engine::TextAlignment::Center);
    text->setColor(engine::Color3B{226, 226, 226});
    text->setPosition(at(495, 430));
    addChild(text, 2);

    engine::MenuItemImage* cancel =
        engine::MenuItemImage::create("info_BNcacel.png", "info_BNcacel-on.png", "info_BNcacel.png",
                                      [this](engine::Ref*) { cancelClicked(); });
    // Equal to kBackgroundTag, but this tag is looked up among the menu's children and that one
    // among the dialog's, so they do not clash.
    cancel->setTag(kCancelTag);
    cancel->setPosition(at(622, 355));
    engine::MenuItemImage* ok = engine::MenuItemImage::create(
        "btn_tip_ok.png", "btn_tip_ok_on.png", "btn_tip_ok.png", [this](engine::Ref*) { okClicked(); });
    ok->setTag(kOkTag);
    ok->setPosition(at(400, 355));
    // The closing null ends the item list and must stay last.
    BlockMenu* menu = BlockMenu::create(cancel, ok, nullptr);
    menu->setPosition(0, 0);
    addChild(menu, 3, kMenuTag);
}

bool ExitMessage::onTouchBegan(engine::Touch* /*touch*/) {
    return true;
}

// Unregistering comes before the call because the listener may remove the dialog in answer, which
// can destroy it; nothing here may use the object afterwards.
void ExitMessage::okClicked() {
    engine::log("exitClick");
    unregisterWithTouchDispatcher();
    if (delegate) delegate->exitClickByExitMSG();
}

// Keeps the same order as okClicked, for the same reason.
void ExitMessage::cancelClicked() {
    engine::log("backClick");
    unregisterWithTouchDispatcher();
    if (delegate) delegate->backClickByExitMSG();
}

// With a dialog already open the call does nothing, so the first listener stays in place.
void ExitMessage::openOver(engine::Node* owner, ExitMessageDelegate* listener) {
    if (!owner || owner->getChildByTag(kDialogTag)) return;
    ExitMessage* dialog = ExitMessage::create();
    if (!dialog) return;
    owner->addChild(dialog, kDialogZOrder, kDialogTag);
    dialog->showMessage(listener);
}

void ExitMessage::closeOver(engine::Node* owner) {
    if (owner) owner->removeChildByTag(kDialogTag, true);
}

// A null owner skips only the removal; the program still ends.
void ExitMessage::closeOverAndQuit(engine::Node* owner) {
    closeOver(owner);
    engine::log("返回按键,退出游戏");
    engine::Director::getInstance()->end();
}
