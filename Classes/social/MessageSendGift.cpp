/*
 * Builds the gift form and sends what is picked on it. A tile or the send-coins button calls
 * sendGift with its tag, which selects the fields, and one shared request and reply handler serves
 * both kinds of gift. onTouchBegan notes where a touch started, and sendGift relies on that point
 * to judge a tile tap. While waitingView_ is set, further sends are ignored.
 */
#include "social/MessageSendGift.h"

#include "account/PlayerData.h"
#include "engine/base/MessageBox.h"
#include "engine/input/Touch.h"
#include "social/DownLoadMsg.h"
#include "social/MailWidgets.h"
#include "social/Message.h"
#include "social/MessageSendGiftDelegate.h"
#include "widgets/ScrollMenu.h"

namespace {
const engine::Color3B kValueColour{64, 217, 125};

// Gives an empty name when there is no player data.
std::string ownName() {
    PlayerData* player = PlayerData::sharePlayerData();
    return player ? player->getPlayerInfo()->getUserName(false) : std::string();
}

// Both kinds of gift are built here, so a field added or renamed changes both. The six parameters
// are strings, so swapped arguments would still compile; mind the order.
ServerRequest::Fields giftFields(const std::string& giftName, const std::string& type,
                                 const std::string& expenses, const std::string& value,
                                 const std::string& sender, const std::string& recipient) {
    return {{"MessageSubject", sender + " sent you a gift"},
            {"MessageContent", "You receive" + giftName + "from" + sender},
            {"MessageType", type},
            {"MessageGiftNum", "1"},
            {"ReceiverUserName", recipient},
            {"MessageOperator", "SendMessager"},
            {"MessageExpenses", expenses},
            {"FriendShipFcp", value}};
}
}  // namespace

ServerRequest::Fields MessageSendGift::tileFields(const GiftCatalog::Tile& tile, const std::string& sender,
                                                  const std::string& recipient) {
    return giftFields(tile.name, tile.type, tile.price, tile.value, sender, recipient);
}

// The typed amount travels as the expenses, not as the gift count: "500" yields MessageExpenses
// "500" while MessageGiftNum stays "1". The friendship value is "0".
ServerRequest::Fields MessageSendGift::coinFields(const std::string& amount, const std::string& sender,
                                                  const std::string& recipient) {
    return giftFields("coins", GiftCatalog::kCoinType, amount, "0", sender, recipient);
}

void MessageSendGift::init(MessageSendGiftDelegate* delegate, const std::string& recipient) {
    // This also drops the old grid and input, to which grid_ and coinInput_ are plain pointers;
    // both are set anew further down.
    removeAllChildren();
    delegate_ = delegate;
    recipient_ = recipient;

    background_ = engine::Sprite::create("giftxbg1.png");
    background_->setPosition(240, 160);
    addChild(background_.get(), 1);

    engine::Node* content = engine::Node::create();
    content->setContentSize(engine::Size(240, 270));
    grid_ = engine::ScrollView::create(engine::Size(240, 160), content);
    grid_->setDirection(engine::ScrollView::Direction::Vertical);
    grid_->setPosition(10, 10);
    // The content is 270 high and the window 160, so 160 - 270 = -110 shows the top rows first.
    grid_->setContentOffset(engine::Point(0, -110));
    grid_->setTouchEnabled(true);
    background_->addChild(grid_, 1);

    for (const GiftCatalog::Tile& tile : GiftCatalog::tiles()) {
        // The callback runs long after the loop, so it captures a copy of the tag and looks the
        // tile up again when tapped.
        const int tag = tile.tag;
        engine::MenuItemImage* item = engine::MenuItemImage::create(
            "giftxbg.png", "giftxbg.png", [this, tag](engine::Ref*) { sendGift(tag); });
        item->setPosition(tile.position);
        ScrollMenu* menu = ScrollMenu::createWithItems({item});
        item->setTag(tag);
        menu->setPosition(0, 0);
        content->addChild(menu, 1, tag);

        engine::Sprite* picture = engine::Sprite::create(tile.picture);
        picture->setPosition(26, 24.75f);
        item->addChild(picture, 1);
        MailWidgets::label(item, tile.price, 8, {86, 26}, engine::TextAlignment::Center, MailWidgets::kWhite,
                           {91, 2.75f});
        MailWidgets::label(item, tile.name, 8, {}, engine::TextAlignment::Center, MailWidgets::kBlack,
                           {67, 42.55f});
        MailWidgets::label(item, std::string("+") + tile.value, 8, {}, engine::TextAlignment::Center,
                           kValueColour, {61, 22.75f});
    }

    engine::Menu* menu = MailWidgets::menuOn(background_.get(), 3, TagMenu);
    MailWidgets::button(
        menu, "store_close-on.png", "store_close.png", {230, 247},
        [this] {
            if (delegate_) delegate_->calledWhenMsgSendGiftClose();
        },
        TagClose);
    MailWidgets::button(
        menu, "giftCoinxbn-on.png", "giftCoinxbn.png", {215, 196}, [this] { sendGift(TagSendCoins); },
        TagSendCoins);

    coinInput_ = engine::TextField::create("Input gold", engine::Size(202, 13), engine::TextAlignment::Left,
                                           "Arial", 12);
    coinInput_->setDelegate(this);
    coinInput_->setPosition(170, 184);
    background_->addChild(coinInput_, 2, TagCoinInput);

    setTouchPriority(1);
    setSwallowsTouches(true);
    setTouchEnabled(true);
}

bool MessageSendGift::onTextFieldInsertText(engine::TextField*, const char* text, size_t length) {
    // The result is inverted for the field: true refuses the insertion. "7" has length 1 and is a
    // digit, so false lets it in; "500" has length 3, so true keeps it out.
    const bool accepted = (length == 1 && (text[0] == '\n' || (text[0] >= '0' && text[0] <= '9')));
    return !accepted;
}

bool MessageSendGift::onTouchBegan(engine::Touch* touch) {
    // Stored before the test below, because sendGift needs the start of touches that this layer
    // then declines.
    touchStart_ = touch->getLocation();
    // Only a touch on the coin input is the form's own; tiles and buttons keep theirs.
    if (!coinInput_ || !isVisibleInTree() || !coinInput_->hitTest(touch->getLocation())) return false;
    coinInput_->attachWithIME();
    return true;
}

void MessageSendGift::onExit() {
    // Takes the waiting view down when the form leaves the screen, which also clears the way for
    // sends if the form is shown again.
    MailWidgets::stopWaiting(waitingView_);
    engine::Layer::onExit();
}

void MessageSendGift::sendGift(int tag) {
    // Without this a second tap during a request would send another gift.
    if (waitingView_) return;
    ServerRequest::Fields fields;
    if (tag == TagSendCoins) {
        // Input ends before the amount is read. Coins skip the grid test below, since their button
        // lies on the background and does not scroll.
        if (coinInput_) coinInput_->detachWithIME();
        fields = coinFields(coinInput_ ? coinInput_->getString() : "", ownName(), recipient_);
    } else if (const GiftCatalog::Tile* tile = GiftCatalog::tileForTag(tag)) {
        // Judged by where the touch began, not where it ended. This matters because a tile keeps
        // its menu item even when scrolled out of view.
        if (!grid_ || !grid_->isInsideView(touchStart_)) return;
        fields = tileFields(*tile, ownName(), recipient_);
    } else {
        // A tag that is neither the coin button nor a known tile sends nothing.
        return;
    }
    ServerRequest::Options options;
    options.path = DownLoadMsg::kPath;
    options.body = ServerRequest::buildBody(fields);
    options.tag = DownLoadMsg::kTag;
    options.waitingParent = this;
    // The address of the member is handed over, not its value, so the busy test at the top of
    // sendGift and the request work on the same pointer.
    options.waitingView = &waitingView_;
    ServerRequest::Handlers handlers;
    handlers.onReply = [this](const ServerRequest::Reply& reply) {
        if (reply.result == "2") {
            engine::messageBox("Send gift success", "Marigold Server");
            // The record is stored before the lobby is redrawn, so the redraw can show the new
            // balance. Closing is reported last, so nothing here uses the form after the delegate
            // has been told.
            if (PlayerData* player = PlayerData::sharePlayerData())
                player->getPlayerInfo()->setPlayerInfoPropertyWithJsonValue(reply.root);
            Message::refreshLobbyPlayerDisplay();
            if (delegate_) delegate_->calledWhenMsgSendGiftClose();
            return;
        }
        const char* text = reply.result == "5"   ? "Gold is not enough"
                           : reply.result == "6" ? "Level is not enough"
                                                 : "Send gift failed";
        engine::messageBox(text, "Marigold Server");
    };
    ServerRequest::send(this, options, std::move(handlers));
}
