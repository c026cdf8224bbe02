/*
 * Shows a message array as a scrolling table and serves as that table's data source and delegate.
 * The table asks for the cell size, the row count and the cells, and hands touches back. Drawing
 * and touching both look the message up by row index in list_, so after the array changes the
 * table needs a reload for rows and messages to match.
 */
#include "social/MessageListPage.h"

#include "engine/2d/Sprite.h"
#include "social/MailWidgets.h"
#include "social/MessageInfo.h"
#include "widgets/CustomTableViewCell.h"

namespace {
const engine::Color3B kUnreadName{254, 254, 117};
const engine::Color3B kUnreadSubject{13, 183, 200};
const engine::Color3B kRead{154, 154, 154};
}  // namespace

bool MessageListPage::initPage(engine::Array* list) {
    if (!engine::Layer::init()) return false;
    // A null list becomes an empty array, so the count and the index lookups need no null test.
    list_ = list ? list : engine::Array::create();
    table_ = engine::TableView::create(this, engine::Size(kWidth, kHeight));
    table_->setDirection(engine::ScrollView::Direction::Vertical);
    table_->setVerticalFillOrder(engine::TableView::FillOrder::TopDown);
    table_->setDelegate(this);
    table_->setTouchEnabled(true);
    table_->setPosition(0, 0);
    addChild(table_);
    // Comes last because the reload reads list_ through the data source methods.
    table_->reloadData();
    return true;
}

engine::Size MessageListPage::cellSizeForTable(engine::TableView*) {
    return engine::Size(kWidth, kCellHeight);
}

unsigned MessageListPage::numberOfCellsInTableView(engine::TableView*) {
    return static_cast<unsigned>(list_->count());
}

std::string MessageListPage::subjectFor(const MessageInfo& message) const {
    return message.getSubject();
}

engine::TableViewCell* MessageListPage::tableCellAtIndex(engine::TableView* table, unsigned idx) {
    engine::TableViewCell* cell = table->dequeueCell();
    if (!cell) cell = CustomTableViewCell::create();
    // A reused cell still holds the children of its former row; without this they would stay
    // beneath the new ones.
    cell->removeAllChildren();
    cell->setContentSize(engine::Size(kWidth, kCellHeight));
    auto* message = static_cast<MessageInfo*>(list_->objectAtIndex(idx));
    if (!message) return cell;
    const bool unread = message->isNotRead();

    engine::Sprite* background = engine::Sprite::create("tablecell_bg.png");
    background->setAnchorPoint(engine::Point(0, 0));
    background->setPosition(0, 0);
    cell->addChild(background, 0, TagCellBackground);
    engine::Sprite* envelope = engine::Sprite::create(unread ? "mail-no.png" : "mail-on.png");
    envelope->setPosition(15, 15);
    cell->addChild(envelope, 1, TagEnvelope);

    const engine::Color3B name = unread ? kUnreadName : kRead;
    const engine::Color3B subject = unread ? kUnreadSubject : kRead;
    MailWidgets::cornerLabel(cell, message->getSender(), 8, {77, 10}, engine::TextAlignment::Left, name,
                             {31, 5})
        ->setTag(TagSender);
    MailWidgets::cornerLabel(cell, subjectFor(*message), 10, {157, 12}, engine::TextAlignment::Left, subject,
                             {31, 12})
        ->setTag(TagSubject);
    MailWidgets::cornerLabel(cell, message->getSendTime(), 7, {67, 9}, engine::TextAlignment::Right, name,
                             {123, 5})
        ->setTag(TagTime);
    return cell;
}

void MessageListPage::tableCellTouched(engine::TableView*, engine::TableViewCell* cell) {
    if (!cell) return;
    // The row index leads back to the message, since the cell itself keeps no reference to it.
    auto* message = static_cast<MessageInfo*>(list_->objectAtIndex(cell->getIdx()));
    if (message) cellTouched(message);
}
