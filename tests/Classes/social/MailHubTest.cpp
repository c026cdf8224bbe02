// The mailbox reached from the hub by taps: another player of the reference
// server writes, gives and asks to be a friend; this game's player reads,
// replies, collects, accepts and deletes.
#include "support/SocialFixture.h"
#include "social/MessageInfo.h"
#include "social/MessageListPage.h"
#include "social/OwnInfo.h"
#include "social/info.h"

#ifdef SLOT_SERVER_EXE

namespace {

using socialtest::RemotePlayer;

// One test walks a single game session through the hub, with a second player posting straight to
// the server. The helpers find nodes again by tag at each call, since panels are opened and closed
// between steps. Later steps build on the counts and row positions left by earlier ones, so the
// order of the steps matters.
class MailHubTest : public socialtest::SocialFixture {
  protected:
    // Searches the menus directly under the background and gives null for a missing background or
    // item. The test uses that null to check that a button is absent.
    static engine::Node* button(engine::Node* background, int tag) {
        if (!background) return nullptr;
        for (engine::Node* child : background->getChildren())
            if (auto* menu = dynamic_cast<engine::Menu*>(child))
                if (engine::Node* item = menu->getChildByTag(tag)) return item;
        return nullptr;
    }
    // ASSERT_TRUE returns from this helper, not from the calling test, so after a tap that does
    // not settle the test still runs its next checks.
    void tapAndSettle(engine::Node* node) {
        tapNode(node);
        ASSERT_TRUE(settle());
    }
    // The row index counts within the page now showing, so the same number means a mail on one
    // page and a gift on the other.
    engine::TableViewCell* cell(unsigned idx) {
        auto* page = dynamic_cast<MessageListPage*>(
            hub_->getMessageList()->getBackground()->getChildByTag(MessageList::TagPage));
        return page ? page->getTable()->cellAtIndex(idx) : nullptr;
    }
    std::string label(engine::Node* parent, int tag) {
        auto* l = dynamic_cast<engine::Label*>(parent ? parent->getChildByTag(tag) : nullptr);
        return l ? l->getString() : "<none>";
    }
    std::string unread() { return label(hub_->getHostSprite(), UserNetWork::kMailCountTag); }
    // Reads the game's own player record, not the server. std::stod throws if the record holds no
    // number.
    double coins() { return std::stod(me()->getTotalMoney()); }
    // Reading also empties the recorded messages, so a call returns what was shown since the
    // previous one.
    std::vector<std::string> dialogs() {
        std::vector<std::string> out;
        for (const auto& m : h_.messages()) out.push_back(m.message);
        h_.clearMessages();
        return out;
    }
};

TEST_F(MailHubTest, ReadReplyCollectAcceptAndDeleteFromTheHub) {
    // The options let a new account send coins at level 1 and pay for both gifts: 500 + 77777 =
    // 78277 out of 100000.
    reference_ = std::make_unique<testsupport::ReferenceServer>(SLOT_SERVER_EXE,
                                                                "--coin-gift-level 1 --start-coins 100000");
    ASSERT_TRUE(reference_->running());
    useServer(reference_->url());
    ASSERT_TRUE(registerHere("bob"));
    RemotePlayer alice(reference_->port(), "alice");
    ASSERT_TRUE(alice.signIn());
    // Returns the raw reply. The callers look for a quoted "2" in it, the result the server gives
    // for an accepted message.
    auto send = [&](const char* subject, const char* content, const char* type, const char* expenses) {
        return alice.post("messagemanager.php", {{"MessageSubject", subject},
                                                 {"MessageContent", content},
                                                 {"MessageType", type},
                                                 {"MessageGiftNum", "1"},
                                                 {"ReceiverUserName", "bob"},
                                                 {"MessageOperator", "SendMessager"},
                                                 {"MessageExpenses", expenses},
                                                 {"FriendShipFcp", "0"}});
    };
    // The content holds the form separators & and =, a bare percent sign and a two-byte UTF-8
    // letter, so an encoding slip on the way would change the text compared below.
    ASSERT_NE(send("Hi", "a&b=c 100% \xC3\xBC", "1", "0").find("\"2\""), std::string::npos);
    ASSERT_NE(send("alice sent you a gift", "You receivecoinsfromalice", "2", "500").find("\"2\""),
              std::string::npos);
    ASSERT_NE(
        send("alice sent you a gift", "You receiveA Four-leaf Cloverfromalice", "9", "77777").find("\"2\""),
        std::string::npos);
    // Sent last, so that it is row 0 of the mail page. In the same way the clover, sent after the
    // coins, comes before them on the gift page.
    ASSERT_NE(send("addfriend", "alice wants to be your friend", "5", "0").find("\"2\""), std::string::npos);

    openLobby();
    hub_->startDownLoadMessage(true);
    ASSERT_TRUE(settle());
    EXPECT_EQ(unread(), "4");

    // The mail button opens the mailbox on the mail page.
    tapAndSettle(hub_->tabButton(UserNetWork::kMailTag));
    MessageList* list = hub_->getMessageList();
    ASSERT_EQ(list->getParent(), hub_->getHostSprite());
    EXPECT_TRUE(hub_->isBlocked());
    EXPECT_EQ(label(list->getBackground(), MessageList::TagMailCount), "2");
    EXPECT_EQ(label(list->getBackground(), MessageList::TagGiftCount), "2");

    // Newest first: the friend request, then the mail.
    tapAndSettle(cell(1));
    // This pointer is used again for the friend request, which relies on the hub refilling the
    // same panel. The list pointer is likewise kept while the list is out of the scene.
    MessageNormal* open = hub_->getMessageNormal();
    ASSERT_EQ(open->getParent(), hub_.get());
    EXPECT_EQ(list->getParent(), nullptr);
    EXPECT_EQ(open->getMessage()->getContent(), "a&b=c 100% \xC3\xBC");
    EXPECT_EQ(unread(), "3");
    tapAndSettle(button(open->getBackground(), MessageOpenPanel::TagReply));
    MessageSendNormal* form = hub_->getMessageSendNormal();
    ASSERT_EQ(form->getParent(), hub_.get());
    // The reply's subject is the received one, "Hi", with "Re:" in front. Nothing is typed here,
    // so the form goes out with the text the hub filled in.
    EXPECT_EQ(form->getSubjectField()->getString(), "Re:Hi");
    tapAndSettle(button(form->getBackground(), MessageSendNormal::TagSend));
    EXPECT_EQ(dialogs(), std::vector<std::string>({"Send mail Success"}));
    EXPECT_EQ(form->getParent(), nullptr);
    EXPECT_FALSE(hub_->isBlocked());
    EXPECT_TRUE(hub_->tabButton(UserNetWork::kMailTag)->isEnabled());
    // Read through alice's own session, so this checks what the server stored. "From:     alice"
    // belongs to the quoted original, not to the reply's sender.
    std::string aliceMail =
        alice.post("messagelist.php",
                   {{"MessageListType", "MessageListType_Normal"}, {"FromNumber", "0"}, {"Count", "500"}});
    EXPECT_NE(aliceMail.find("Re:Hi"), std::string::npos);
    EXPECT_NE(aliceMail.find("From:     alice"), std::string::npos);

    // The friend request: accept, and it is deleted.
    tapAndSettle(hub_->tabButton(UserNetWork::kMailTag));
    tapAndSettle(cell(0));
    ASSERT_EQ(open->getMessage()->getType(), "5");
    EXPECT_EQ(button(open->getBackground(), MessageOpenPanel::TagReply), nullptr);
    tapAndSettle(button(open->getBackground(), MessageOpenPanel::TagAccept));
    EXPECT_EQ(dialogs(), std::vector<std::string>({"Add friend success!"}));
    ASSERT_EQ(list->getParent(), hub_->getHostSprite());
    // The mail "Hi" is still there but already read, so one entry remains while the unread count
    // is 0.
    EXPECT_EQ(hub_->getMessage()->getNormalArray()->count(), 1u);
    EXPECT_EQ(label(list->getBackground(), MessageList::TagMailCount), "0");
    ASSERT_EQ(me()->getFriendList()->count(), 1u);
    auto* newFriend = static_cast<engine::Dictionary*>(me()->getFriendList()->objectAtIndex(0));
    EXPECT_EQ(static_cast<engine::String*>(newFriend->objectForKey("user_name"))->getString(), "alice");
    // The friendship is checked from the other side too: bob's local list above holds alice, and
    // here the server lists bob for her.
    EXPECT_NE(
        alice.post("activeUser.php", {{"FromNumber", "0"}, {"Count", "50"}, {"UserListType", "FriendsUser"}})
            .find("\"bob\""),
        std::string::npos);

    // The gift page: collecting the coin gift pays once.
    const double before = coins();
    tapAndSettle(button(list->getBackground(), MessageList::TagGiftButton));
    // Makes sure row 1 is the coin gift before it is tapped; the payment check means nothing for
    // another row.
    ASSERT_EQ(static_cast<MessageInfo*>(hub_->getMessage()->getGiftArray()->objectAtIndex(1))->getType(),
              "2");
    tapAndSettle(cell(1));
    MessageGift* gift = hub_->getMessageGift();
    ASSERT_EQ(gift->getParent(), hub_.get());
    EXPECT_DOUBLE_EQ(coins(), before + 500);
    tapAndSettle(button(gift->getBackground(), MessageOpenPanel::TagClose));
    // Closing the gift must lead back to the gift page. On the mail page the next tap on row 1
    // would address a mail.
    ASSERT_FALSE(list->isShowingMailPage());
    tapAndSettle(cell(1));  // read now: nothing more is paid
    EXPECT_DOUBLE_EQ(coins(), before + 500);
    tapAndSettle(button(gift->getBackground(), MessageOpenPanel::TagClose));
    // Delete read: the clover, unread, stays.
    tapAndSettle(button(list->getBackground(), MessageList::TagDeleteRead));
    ASSERT_EQ(hub_->getMessage()->getGiftArray()->count(), 1u);
    EXPECT_EQ(static_cast<MessageInfo*>(hub_->getMessage()->getGiftArray()->objectAtIndex(0))->getType(),
              "9");
    tapAndSettle(button(list->getBackground(), MessageList::TagClose));
    EXPECT_FALSE(hub_->isBlocked());
    // Of the four unread at the start, the mail, the friend request and the coin gift have been
    // dealt with; the clover is left.
    EXPECT_EQ(unread(), "1");

    // The own profile's gifts button: the received gifts, and back to the profile.
    hub_->showOwnInfo();
    engine::Node* card = hub_->getHostSprite()->getChildByTag(info::kCardTag);
    ASSERT_NE(card, nullptr);
    engine::Node* gifts = card->getChildByTag(OwnInfo::kDisplayMenuTag)->getChildByTag(OwnInfo::kGiftsTag);
    tapAndSettle(gifts);
    SelfGiftList* received = hub_->getSelfGiftList();
    ASSERT_NE(received, nullptr);
    // The coin gift went with the delete above, so the clover is the one entry to show.
    ASSERT_EQ(received->getShown()->count(), 1u);
    auto* text = dynamic_cast<engine::Label*>(
        received->getTable()->cellAtIndex(0)->getChildByTag(SelfGiftList::TagText));
    ASSERT_NE(text, nullptr);
    // The row shows just the gift's name, while the message content was "You receiveA Four-leaf
    // Cloverfromalice".
    EXPECT_EQ(text->getString(), "A Four-leaf Clover");
    // The panel's first child serves as its background. A panel without children passes null on,
    // which button() accepts.
    tapAndSettle(button(received->getChildren().empty() ? nullptr : received->getChildren().front(),
                        SelfGiftList::TagClose));
    EXPECT_EQ(hub_->getSelfGiftList(), nullptr);
    EXPECT_NE(hub_->getHostSprite()->getChildByTag(info::kCardTag), nullptr);
    EXPECT_EQ(loginSwitches_, 0);
}

}  // namespace

#endif
