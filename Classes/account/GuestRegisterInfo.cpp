/*
 * Builds a modal prompt from a dimming layer, a picture and two buttons, and takes it down when
 * either is pressed. initInterface stores the opener with its two values and starts claiming
 * touches; the two click handlers then close the prompt in the same order and differ only in the
 * delegate call they make.
 */
#include "account/GuestRegisterInfo.h"

#include "account/GuestRegisterInfoDelegate.h"
#include "engine/2d/Label.h"
#include "engine/2d/LayerColor.h"
#include "engine/2d/Sprite.h"
#include "engine/director/Director.h"
#include "engine/ui/MenuItemImage.h"
#include "widgets/BlockMenu.h"

void GuestRegisterInfo::initInterface(GuestRegisterInfoDelegate* delegate, int kind, bool flag) {
    delegate_ = delegate;
    kind_ = kind;
    flag_ = flag;
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);

    engine::Size win = engine::Director::getInstance()->getWinSize();
    addChild(engine::LayerColor::create(engine::Color4B{0, 0, 0, 150}, 1024, 768), 1, kDimTag);
    engine::Sprite* background = engine::Sprite::create("wheel_info_bg.png");
    background->setPosition(win.width / 2, win.height / 2);
    addChild(background, 2, kBackgroundTag);

    engine::Label* text = engine::Label::create("Please register a formal account", "Arial", 9,
                                                engine::Size(137, 20), engine::TextAlignment::Center);
    text->setPosition(79, 33);
    background->addChild(text);

    engine::MenuItemImage* ok = engine::MenuItemImage::create("wheel_info_BNok.png", "wheel_info_BNok-on.png",
                                                              [this](engine::Ref*) { okClicked(); });
    ok->setTag(kOkTag);
    ok->setPosition(128, 16);
    engine::MenuItemImage* reg = engine::MenuItemImage::create("info_BNreg.png", "info_BNreg-on.png",
                                                               [this](engine::Ref*) { registerClicked(); });
    reg->setTag(kRegisterTag);
    reg->setPosition(67, 16);
    BlockMenu* menu = BlockMenu::create(ok, reg, nullptr);
    menu->setPosition(0, 0);
    background->addChild(menu, 0, kMenuTag);
}

bool GuestRegisterInfo::onTouchBegan(engine::Touch*) {
    // Claiming the touch is what lets swallowing work: with both in place the layers asked later
    // don't receive it.
    return true;
}

void GuestRegisterInfo::okClicked() {
    // Leaving the parent may release the last reference to this prompt. The extra one keeps the
    // object alive until the function returns, so kind_ and flag_ can still be read for the call
    // below.
    engine::RefPtr<GuestRegisterInfo> keep(this);
    GuestRegisterInfoDelegate* delegate = delegate_;
    setTouchEnabled(false);
    removeFromParent();
    if (delegate) delegate->calledWhenRegisterInfoClose(kind_, flag_);
}

void GuestRegisterInfo::registerClicked() {
    engine::RefPtr<GuestRegisterInfo> keep(this);
    GuestRegisterInfoDelegate* delegate = delegate_;
    // Touches stop and the prompt leaves the tree before the opener is told, so a form the opener
    // adds in its callback does not share the screen with it.
    setTouchEnabled(false);
    removeFromParent();
    if (delegate) delegate->calledWhenGuersGoRegister();
}
