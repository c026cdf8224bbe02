/*
 * Creates the menus, image buttons and labels of the mailbox panels and attaches each to the node
 * the caller names, so a caller keeps the returned pointer only to adjust the piece further. The
 * waiting view works through a reference the caller owns: startWaiting fills it and stopWaiting
 * empties it. Panels can therefore read a non-null reference as "a request is running".
 */
#include "social/MailWidgets.h"

#include "account/PlayerData.h"

const engine::Color3B MailWidgets::kBlack{0, 0, 0};
const engine::Color3B MailWidgets::kWhite{255, 255, 255};

engine::Menu* MailWidgets::menuOn(engine::Node* parent, int z, int tag) {
    engine::Menu* menu = engine::Menu::createWithItems({});
    menu->setPosition(0, 0);
    parent->addChild(menu, z, tag);
    return menu;
}

engine::MenuItemImage* MailWidgets::button(engine::Menu* menu, const std::string& normal,
                                           const std::string& selected, const engine::Point& at,
                                           std::function<void()> action, int tag) {
    // The wrapper drops the sender argument, and the test lets a button have no action: calling an
    // empty std::function would throw.
    engine::MenuItemImage* item = engine::MenuItemImage::create(normal, selected, [action](engine::Ref*) {
        if (action) action();
    });
    item->setPosition(at);
    menu->addChild(item, 0, tag);
    return item;
}

engine::Label* MailWidgets::label(engine::Node* parent, const std::string& text, float size,
                                  const engine::Size& box, engine::TextAlignment alignment,
                                  const engine::Color3B& color, const engine::Point& at, int tag, int z) {
    engine::Label* l = engine::Label::create(text, "Arial", size, box, alignment);
    l->setColor(color);
    l->setPosition(at);
    parent->addChild(l, z, tag);
    return l;
}

engine::Label* MailWidgets::cornerLabel(engine::Node* parent, const std::string& text, float size,
                                        const engine::Size& box, engine::TextAlignment alignment,
                                        const engine::Color3B& color, const engine::Point& at) {
    engine::Label* l = label(parent, text, size, box, alignment, color, at);
    l->setAnchorPoint(engine::Point(0, 0));
    return l;
}

void MailWidgets::startWaiting(engine::Node* parent, engine::RefPtr<CutomWaitingView>& view, int z) {
    // The old view has to go first: once the reference is overwritten, nothing here could take
    // that view off its parent.
    stopWaiting(view);
    view = CutomWaitingView::create();
    if (!view) return;
    parent->addChild(view.get(), z);
    view->addWaitingAction();
}

void MailWidgets::stopWaiting(engine::RefPtr<CutomWaitingView>& view) {
    if (!view) return;
    view->removeWaitingAction();
    view->removeFromParent();
    // Clearing the reference also makes a second stop a no-op.
    view = nullptr;
}

bool MailWidgets::signedInAsGuest() {
    PlayerData* player = PlayerData::sharePlayerData();
    // Without player data the answer is false, so the caller goes on as for a registered player.
    return player && player->getPlayerInfo()->isGuest();
}
