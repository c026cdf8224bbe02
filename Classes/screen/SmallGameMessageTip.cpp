/*
 * Builds a dimmed panel with one text and one back button, and takes it down again when the button
 * is pressed. initWithDelegate adds the children after create() has run the plain init; removeTip
 * reports to the delegate first and then removes the children and the layer. The delegate is a
 * plain pointer, so it has to outlive the panel.
 */
#include "screen/SmallGameMessageTip.h"

#include "app/ScreenPointConvert.h"
#include "engine/2d/Label.h"
#include "engine/2d/LayerColor.h"
#include "engine/2d/Sprite.h"
#include "engine/director/Director.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "screen/SmallGameMessageTipDelegate.h"

// Call it once per panel, since each call adds another full set of children. The label and the
// menu are children of the background, so their positions count from its corner and not from the
// screen's.
bool SmallGameMessageTip::initWithDelegate(SmallGameMessageTipDelegate* delegate, const std::string& text) {
    delegate_ = delegate;
    engine::Size win = engine::Director::getInstance()->getWinSize();
    engine::LayerColor* dim =
        engine::LayerColor::create(engine::Color4B{0, 0, 0, 200}, win.width, win.height);
    dim->setPosition(engine::Point(0, 0));
    addChild(dim, 1);

    engine::Sprite* background = engine::Sprite::create("small_game_tip_bg.png");
    background->setPosition(ScreenPointConvert::convertPointToIPHONE(engine::Point(512, 410)));
    addChild(background, 2, kBackgroundTag);

    engine::Label* label =
        engine::Label::create(text, "Arial", 28 * 0.5f, engine::Size(100, 17), engine::TextAlignment::Center);
    label->setColor(engine::Color3B{55, 24, 6});
    label->setPosition(engine::Point(ScreenPointConvert::convertDistanceToIPHONE(269),
                                     ScreenPointConvert::convertDistanceToIPHONE(81)));
    background->addChild(label, 3);

    engine::MenuItemImage* back = engine::MenuItemImage::create(
        "bonus_bnback.png", "bonus_bnback-on.png", "bonus_bnback.png", [this](engine::Ref*) { removeTip(); });
    back->setTag(kBackTag);
    back->setPosition(engine::Point(ScreenPointConvert::convertDistanceToIPHONE(261),
                                    ScreenPointConvert::convertDistanceToIPHONE(29)));
    engine::Menu* menu = engine::Menu::createWithItems({back});
    menu->setPosition(engine::Point(0, 0));
    background->addChild(menu, 4, kMenuTag);
    return true;
}

void SmallGameMessageTip::removeTip() {
    // Holds a reference until the end of the method, because tipReturn or the removal from the
    // parent may drop the last other one.
    engine::RefPtr<SmallGameMessageTip> keep(this);
    if (delegate_) delegate_->tipReturn();
    removeAllChildrenWithCleanup(true);
    removeFromParentAndCleanup(true);
}
