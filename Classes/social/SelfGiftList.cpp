/*
 * Builds the panel of received gifts and feeds its rows to a table view. SelfGiftListView()
 * filters the given messages into shown_ and creates the table, which then asks this object for
 * the row count, the row size and the cells. Since shown_ is an array of its own, later additions
 * to or removals from the caller's array do not shift the rows.
 */
#include "social/SelfGiftList.h"

#include "social/GiftCatalog.h"
#include "social/MailWidgets.h"
#include "social/MessageInfo.h"
#include "social/SelfGiftListDelegate.h"
#include "widgets/CustomTableViewCell.h"

namespace {
const engine::Color3B kGiftText{94, 49, 117};
const engine::Color3B kTime{100, 100, 100};
}  // namespace

void SelfGiftList::SelfGiftListView(SelfGiftListDelegate* delegate, engine::Array* giftList) {
    // Lets a repeated call start from an empty layer instead of stacking a second panel on the
    // first.
    removeAllChildren();
    delegate_ = delegate;
    shown_ = engine::Array::create();
    // A null list gives an empty table. The cast is unchecked, so the list must hold MessageInfo
    // objects only.
    if (giftList)
        for (engine::Ref* object : *giftList)
            if (static_cast<MessageInfo*>(object)->getType() != GiftCatalog::kPlayerGiftType)
                shown_->addObject(object);

    background_ = engine::Sprite::create("user_giftbg2.png");
    background_->setPosition(240, 160);
    addChild(background_.get());
    engine::Menu* menu = MailWidgets::menuOn(background_.get(), 3);
    engine::MenuItemImage* close =
        engine::MenuItemImage::create("user_BNcolse.png", "user_BNcolse-on.png", "user_BNcolse-on.png",
                                      [this](engine::Ref*) { this->close(); });
    close->setPosition(201, 219);
    menu->addChild(close, 0, TagClose);

    // Created after shown_ is filled, because the table's callbacks read it. The window is 192
    // high and so shows four rows of 48 at a time.
    table_ = engine::TableView::create(this, engine::Size(213, 192));
    table_->setDirection(engine::ScrollView::Direction::Vertical);
    table_->setVerticalFillOrder(engine::TableView::FillOrder::TopDown);
    table_->setDelegate(this);
    table_->setTouchEnabled(true);
    table_->setPosition(5, 5);
    background_->addChild(table_, 1);
    table_->reloadData();
}

void SelfGiftList::close() {
    if (background_) background_->removeFromParent();
    // Comes last, because the delegate may release this panel during the call, as the hub does.
    if (delegate_) delegate_->calledWhenGiftListClose();
}

engine::Size SelfGiftList::cellSizeForTable(engine::TableView*) {
    return engine::Size(212, 48);
}

unsigned SelfGiftList::numberOfCellsInTableView(engine::TableView*) {
    return static_cast<unsigned>(shown_->count());
}

engine::TableViewCell* SelfGiftList::tableCellAtIndex(engine::TableView* table, unsigned idx) {
    engine::TableViewCell* cell = table->dequeueCell();
    if (!cell) cell = CustomTableViewCell::create();
    // A dequeued cell still holds the row it showed before, so each cell is emptied and filled
    // anew.
    cell->removeAllChildren();
    cell->setContentSize(engine::Size(212, 48));
    auto* message = static_cast<MessageInfo*>(shown_->objectAtIndex(idx));
    if (!message) return cell;
    engine::Sprite* background = engine::Sprite::create("user_giftbg01.png");
    background->setAnchorPoint(engine::Point(0, 0));
    cell->addChild(background, 0, TagCellBackground);
    const std::string picture = GiftCatalog::pictureForType(message->getType());
    // A type without a picture, or one whose picture does not load, leaves that spot empty; the
    // texts are added either way.
    if (!picture.empty()) {
        if (engine::Sprite* sprite = engine::Sprite::create(picture)) {
            sprite->setAnchorPoint(engine::Point(0, 0));
            sprite->setPosition(2, 2);
            cell->addChild(sprite, 1, TagPicture);
        }
    }
    MailWidgets::cornerLabel(cell, GiftCatalog::receivedText(*message), 11, {125, 12},
                             engine::TextAlignment::Left, kGiftText, {48, 30})
        ->setTag(TagText);
    MailWidgets::cornerLabel(cell, message->getSendTime(), 9, {90, 15}, engine::TextAlignment::Left, kTime,
                             {48, 0})
        ->setTag(TagTime);
    MailWidgets::cornerLabel(cell, message->getSender(), 9, {70, 15}, engine::TextAlignment::Right,
                             MailWidgets::kBlack, {137, 0})
        ->setTag(TagSender);
    return cell;
}
