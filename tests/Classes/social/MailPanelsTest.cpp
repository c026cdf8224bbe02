// The mailbox panels driven by taps on the headless director, two players of
// the reference server writing to each other, and the replies a real server
// rarely sends from a scripted one.
#include <tuple>

#include "MailFixture.h"
#include "account/MainScene.h"
#include "engine/input/TextInput.h"
#include "engine/ui/MenuItem.h"
#include "social/Message.h"
#include "social/MessageGift.h"
#include "social/MessageGiftDelegate.h"
#include "social/MessageInfo.h"
#include "social/MessageList.h"
#include "social/MessageListDelegate.h"
#include "social/MessageListPage.h"
#include "social/MessageNormal.h"
#include "social/MessageNormalDelegate.h"
#include "social/MessageSendGift.h"
#include "social/MessageSendGiftDelegate.h"
#include "social/MessageSendNormal.h"
#include "social/MessageSendNormalDelegate.h"
#include "social/SelfGiftList.h"
#include "social/SelfGiftListDelegate.h"

namespace {

// The lobby, as far as the mailbox sees it: how often it was told to redraw the balances.
class CountingLobby : public MainScene {
  public:
    ENGINE_CREATE_FUNC(CountingLobby)
    void changeSuccessForPlayerData() override { ++refreshes; }
    // Runs on for the lobby's lifetime, so a test sets it to zero or notes its value before the
    // step it measures.
    int refreshes = 0;
};

// Stands in for the hub: records what the panels report.
class Hub : public MessageListDelegate,
            public MessageNormalDelegate,
            public MessageGiftDelegate,
            public MessageSendNormalDelegate,
            public MessageSendGiftDelegate,
            public SelfGiftListDelegate {
  public:
    void calledWhenMsgListClose() override { calls.push_back("listClose"); }
    // Keeps the message as well as the call, because the test opens the mail panel with it, as the
    // hub would do.
    void calledWhenTouchNromalCell(MessageInfo* m) override {
        calls.push_back("openMail");
        opened = m;
    }
    void calledWhenTouchGiftCell(MessageInfo* m) override {
        calls.push_back("openGift");
        opened = m;
    }
    void calledWhenMsgNormalclose() override { calls.push_back("mailClose"); }
    // The quoted text runs over several lines, so it is kept apart and the call entry holds just
    // name and subject.
    void calledWhenMsgNormalReply(const std::string& name, const std::string& text,
                                  const std::string& subject) override {
        calls.push_back("reply " + name + " " + subject);
        replyText = text;
    }
    void calledWhenMsgNormalDelete(MessageInfo*) override { calls.push_back("mailDeleted"); }
    void calledWhenMsgGiftClose() override { calls.push_back("giftClose"); }
    void calledWhenMsgGiftDelete(MessageInfo*) override { calls.push_back("giftDeleted"); }
    void calledWhenMsgGiftReply(MessageInfo* m) override { calls.push_back("giftReply " + m->getSender()); }
    void calledWhenGuestRegister() override { calls.push_back("guest"); }
    void calcalledWhenMsgSendClose() override { calls.push_back("sendClose"); }
    void calledWhenMsgSendGiftClose() override { calls.push_back("sendGiftClose"); }
    void calledWhenGiftListClose() override { calls.push_back("giftListClose"); }
    // Tests often compare the whole vector, so an extra, missing or reordered report fails them. A
    // panel's report closes nothing here: the test removes the panel itself.
    std::vector<std::string> calls;
    engine::RefPtr<MessageInfo> opened;
    std::string replyText;
};

}  // namespace

#ifdef SLOT_SERVER_EXE

namespace {

class MailPanelsTest : public MailFixture {
  protected:
    // The base set-up comes first because the lobby is added to its scene. Panels go in at a
    // higher order than the lobby's 0.
    void SetUp() override {
        MailFixture::SetUp();
        lobby_ = CountingLobby::create();
        scene_->addChild(lobby_, 0);
    }
    // Goes depth first and checks a child before that child's own children; the root's own tag is
    // not looked at. It reaches labels nested below the background, where text() looks one level
    // down. The root must not be null.
    static engine::Node* findTag(engine::Node* root, int tag) {
        for (engine::Node* child : root->getChildren()) {
            if (child->getTag() == tag) return child;
            if (engine::Node* found = findTag(child, tag)) return found;
        }
        return nullptr;
    }
    static std::string text(engine::Node* parent, int tag) {
        auto* label = dynamic_cast<engine::Label*>(parent ? parent->getChildByTag(tag) : nullptr);
        return label ? label->getString() : "<none>";
    }
    engine::TableViewCell* cell(MessageList* list, unsigned idx) {
        auto* page =
            dynamic_cast<MessageListPage*>(list->getBackground()->getChildByTag(MessageList::TagPage));
        return page ? page->getTable()->cellAtIndex(idx) : nullptr;
    }
    // The manager is made at the first call and reused, so a second download refreshes the same
    // object. EXPECT_TRUE is used since a fatal assertion cannot stand in a function that returns
    // a value.
    Message* download(int trigger) {
        if (!manager_) {
            manager_ = Message::create();
            manager_->init(this);
            scene_->addChild(manager_, 3);
        }
        manager_->startDownLoadMessage(trigger);
        EXPECT_TRUE(quiet());
        return manager_;
    }
    // Hands the whole string over as one piece of input, which is what lets a test imitate a paste
    // with "00" and a key press with "0".
    void type(const std::string& text) { engine::TextInput::getInstance()->insertText(text); }

    CountingLobby* lobby_ = nullptr;
    Message* manager_ = nullptr;
    Hub hub_;
};

TEST_F(MailPanelsTest, TwoPlayersMailGiftReadCollectReplyAndDelete) {
    startReferenceServer("--coin-gift-level 1 --start-coins 100000");
    registerPlayer("bob");
    // The player registered last is the one signed in, so alice does the sending until as("bob")
    // switches over.
    registerPlayer("alice");

    // Alice writes, the free text exactly as typed.
    MessageSendNormal* form = MessageSendNormal::create();
    form->init(&hub_, "bob", "", "");
    scene_->addChild(form, 5);
    tapNode(form->getSubjectField());
    type("Hello & welcome");
    tapNode(form->getTextField());
    // Focusing the text field lifts the form by kRaise from its resting height of 160. The return
    // key below ends the input and lowers it again without adding a line break to the mail.
    EXPECT_FLOAT_EQ(form->getBackground()->getPositionY(), 160 + MessageSendNormal::kRaise);
    type("a&b=c 100% \xC3\xBC");
    type("\n");
    EXPECT_FLOAT_EQ(form->getBackground()->getPositionY(), 160);
    tapNode(menuButton(form->getBackground(), MessageSendNormal::TagSend));
    // Entries read "message / title". Unlike the hub's calls, which are cleared by hand, these
    // pile up: the gift check further down still lists this one first.
    EXPECT_EQ(messageTexts(), std::vector<std::string>({"Send mail Success / Marigold Server"}));
    EXPECT_EQ(hub_.calls, std::vector<std::string>({"sendClose"}));
    form->removeFromParent();

    // A coin gift of 500, typed one digit at a time (a pasted amount and letters are refused), and a tile.
    MessageSendGift* gift = MessageSendGift::create();
    gift->init(&hub_, "bob");
    scene_->addChild(gift, 5);
    tapNode(gift->getCoinInput());
    // "5" is taken, "a" is no digit, "00" is two characters at once, then "0" and "0" are taken,
    // which leaves 500.
    for (const char* piece : {"5", "a", "00", "0", "0"}) type(piece);
    EXPECT_EQ(gift->getCoinInput()->getString(), "500");
    tapNode(menuButton(gift->getBackground(), MessageSendGift::TagSendCoins));
    EXPECT_EQ(hub_.calls.back(), "sendGiftClose");
    // The coins left alice's balance, so the lobby had to redraw once. Sending the mail before
    // caused no redraw, or the count would be higher.
    EXPECT_EQ(lobby_->refreshes, 1);
    gift->init(&hub_, "bob");
    // The grid holds a node tagged 1 and the tile to tap inside it is tagged 1 as well, hence the
    // double lookup.
    engine::Node* clover = gift->getGrid()->getContainer()->getChildByTag(1)->getChildByTag(1);
    tapNode(clover);
    EXPECT_EQ(messageTexts(), std::vector<std::string>({"Send mail Success / Marigold Server",
                                                        "Send gift success / Marigold Server",
                                                        "Send gift success / Marigold Server"}));
    // The server's prices, and the balance in the record the replies carried.
    EXPECT_EQ(serverCoins(), "21723");
    EXPECT_EQ(player_->getPlayerInfo()->getTotalMoney(), "21723");
    gift->removeFromParent();

    // Bob: the counts, the mail as written, the reply.
    as("bob");
    // Taken before anything is collected, so the later checks compare differences and do not
    // depend on what bob started with.
    const std::string bobBefore = serverCoins();
    Message* mail = download(2);
    EXPECT_EQ(finished_.back(), 3);
    MessageList* list = MessageList::create();
    list->initfaec(&hub_);
    // The last argument chooses the page shown first: true for mail, false for gifts.
    list->init(mail->getNormalArray(), mail->getGiftArray(), true);
    scene_->addChild(list, 4);
    EXPECT_EQ(text(list->getBackground(), MessageList::TagMailCount), "1");
    EXPECT_EQ(text(list->getBackground(), MessageList::TagGiftCount), "2");
    hub_.calls.clear();
    tapNode(cell(list, 0));
    ASSERT_EQ(hub_.calls, std::vector<std::string>({"openMail"}));
    EXPECT_EQ(text(list->getBackground(), MessageList::TagMailCount), "1");  // rewritten by the hub later
    // The tap has already marked the message itself as read, so a fresh count over the array gives
    // 0 while the label still shows the old 1.
    EXPECT_EQ(MessageList::normalPageCount(mail->getNormalArray()), 0);
    MessageNormal* open = MessageNormal::create();
    open->initface(&hub_);
    open->init(hub_.opened.get());
    scene_->addChild(open, 4);
    EXPECT_EQ(text(open->getBackground(), MessageNormal::TagSubject), "Hello & welcome");
    auto* content = dynamic_cast<engine::Label*>(findTag(open, MessageNormal::TagContent));
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->getString(), "a&b=c 100% \xC3\xBC");
    // An ordinary mail of type 1 offers a reply but no accept button; a friend request of type 5
    // has it the other way round.
    EXPECT_EQ(menuButton(open->getBackground(), MessageOpenPanel::TagAccept), nullptr);
    tapNode(menuButton(open->getBackground(), MessageOpenPanel::TagReply));
    EXPECT_EQ(hub_.calls.back(), "reply alice Re:Hello & welcome");
    // Three empty lines leave room for the answer above the quote. The original content follows
    // the header unchanged, with its special characters not encoded.
    EXPECT_EQ(hub_.replyText,
              "\n\n\n====================================\nFrom:     alice\nSubject:     Hello & "
              "welcome\na&b=c 100% \xC3\xBC");
    open->removeFromParent();

    // An already read mail opens at once and sends nothing.
    size_t mailCalls = hub_.calls.size();
    engine::TableViewCell* readCell = cell(list, 0);
    ASSERT_NE(readCell, nullptr);
    // Tapped through the harness directly, so that the requests in flight are counted right after
    // the tap and not after waiting for them to end. The point is given in the cell's own
    // coordinates.
    h_.tap(readCell->convertToWorldSpace(engine::Point(100, 22)));
    EXPECT_EQ(engine::BackgroundWork::inFlight(), 0) << "nothing was sent";
    EXPECT_EQ(hub_.calls.size(), mailCalls + 1);

    // The gift page: the coin gift collected once, and the lobby told once.
    tapNode(menuButton(list->getBackground(), MessageList::TagGiftButton));
    ASSERT_FALSE(list->isShowingMailPage());
    // The coins were sent before the clover and the newest gift comes first, so they are at index
    // 1.
    auto* coinGift = static_cast<MessageInfo*>(mail->getGiftArray()->objectAtIndex(1));
    ASSERT_EQ(coinGift->getType(), "2");
    lobby_->refreshes = 0;
    tapNode(cell(list, 1));
    EXPECT_EQ(hub_.calls.back(), "openGift");
    EXPECT_EQ(lobby_->refreshes, 1);
    const double paid = std::stod(serverCoins()) - std::stod(bobBefore);
    EXPECT_DOUBLE_EQ(paid, 500);
    // The local record must follow the server's balance, since the lobby draws from the player's
    // record and not from a new request.
    EXPECT_DOUBLE_EQ(std::stod(player_->getPlayerInfo()->getTotalMoney()), std::stod(bobBefore) + 500);
    tapNode(cell(list, 1));  // read now: opens without a request
    EXPECT_DOUBLE_EQ(std::stod(serverCoins()) - std::stod(bobBefore), 500);

    MessageGift* openGift = MessageGift::create();
    openGift->initface(&hub_);
    openGift->init(&hub_, coinGift);
    scene_->addChild(openGift, 5);
    // The title is the sender's name put directly before the subject, which itself begins with the
    // name: "alice" + "alice sent you a gift".
    EXPECT_EQ(text(openGift->getBackground(), MessageGift::TagTitle), "alicealice sent you a gift");
    ASSERT_NE(openGift->getBackground()->getChildByTag(MessageGift::TagPicture), nullptr);
    tapNode(menuButton(openGift->getBackground(), MessageOpenPanel::TagReply));
    EXPECT_EQ(hub_.calls.back(), "giftReply alice");
    openGift->removeFromParent();

    // The received gifts, as the own profile lists them.
    SelfGiftList* received = SelfGiftList::create();
    received->SelfGiftListView(&hub_, mail->getGiftArray());
    scene_->addChild(received, 2);
    // Both gifts are listed although the coins are already read, so the read state does not filter
    // this view.
    ASSERT_EQ(received->getShown()->count(), 2u);
    EXPECT_EQ(text(received->getTable()->cellAtIndex(0), SelfGiftList::TagText), "A Four-leaf Clover");
    // A coin gift shows its amount, which the content "You receivecoinsfromalice" does not
    // contain. The trailing space is part of the expected text.
    EXPECT_EQ(text(received->getTable()->cellAtIndex(1), SelfGiftList::TagText), "500 coins ");
    received->removeFromParent();

    // Delete read on the gift page keeps the unread clover.
    tapNode(menuButton(list->getBackground(), MessageList::TagDeleteRead));
    ASSERT_EQ(mail->getGiftArray()->count(), 1u);
    EXPECT_EQ(static_cast<MessageInfo*>(mail->getGiftArray()->objectAtIndex(0))->getType(), "9");
    // Deleting rewrites the label at once, from 2 to the one unread gift left, whereas opening a
    // mail above left its label as it was.
    EXPECT_EQ(text(list->getBackground(), MessageList::TagGiftCount), "1");
    // Loads the mailbox again to see that the server deleted the gift too. The mail, though read,
    // survives because the delete covered the gift page.
    download(2);
    EXPECT_EQ(manager_->getGiftArray()->count(), 1u);
    EXPECT_EQ(manager_->getNormalArray()->count(), 1u);
    EXPECT_EQ(loginSwitches_, 0);
}

TEST_F(MailPanelsTest, TheServerRefusesCoinsBelowItsLevelAndGiftsAboveTheBalance) {
    startReferenceServer("");  // coin gifts from level 5, new accounts with 10000 coins
    registerPlayer("bob");
    registerPlayer("alice");
    MessageSendGift* gift = MessageSendGift::create();
    gift->init(&hub_, "bob");
    scene_->addChild(gift, 5);
    tapNode(gift->getCoinInput());
    // One coin is well within the balance of 10000, so the level is what the server can object to.
    // The clover then fails on its price, 77777 against 10000.
    type("1");
    type("\n");
    tapNode(menuButton(gift->getBackground(), MessageSendGift::TagSendCoins));
    tapNode(gift->getGrid()->getContainer()->getChildByTag(1)->getChildByTag(1));  // 77777 coins
    EXPECT_EQ(messageTexts(), std::vector<std::string>({"Level is not enough / Marigold Server",
                                                        "Gold is not enough / Marigold Server"}));
    EXPECT_TRUE(hub_.calls.empty()) << "the form stays open";
    // Neither refused gift may cost anything, so the full starting balance is still there.
    EXPECT_EQ(serverCoins(), "10000");
}

TEST_F(MailPanelsTest, AFriendRequestIsAcceptedFromTheMailbox) {
    startReferenceServer();
    registerPlayer("bob");
    registerPlayer("alice");
    // The profile's friend request: a mail of type 5.
    ServerRequest::Options options;
    options.path = "/kestrel/SlotMachine/messagemanager.php";
    options.body = ServerRequest::buildBody({{"MessageSubject", "addfriend"},
                                             {"MessageContent", "alice wants to be your friend"},
                                             {"MessageType", "5"},
                                             {"MessageGiftNum", "0"},
                                             {"ReceiverUserName", "bob"},
                                             {"MessageOperator", "SendMessager"},
                                             {"MessageExpenses", "0"}});
    options.tag = "POST test";
    // Goes out in alice's name, as she registered last. No handlers are given: whether the request
    // arrived shows in bob's mailbox below.
    ServerRequest::send(nullptr, options, {});
    ASSERT_TRUE(quiet());

    as("bob");
    Message* mail = download(2);
    ASSERT_EQ(mail->getNormalArray()->count(), 1u);
    MessageNormal* open = MessageNormal::create();
    open->initface(&hub_);
    open->init(static_cast<MessageInfo*>(mail->getNormalArray()->objectAtIndex(0)));
    scene_->addChild(open, 4);
    EXPECT_EQ(menuButton(open->getBackground(), MessageOpenPanel::TagReply), nullptr);
    ASSERT_NE(menuButton(open->getBackground(), MessageOpenPanel::TagDelete), nullptr);
    tapNode(menuButton(open->getBackground(), MessageOpenPanel::TagAccept));
    EXPECT_EQ(messageTexts(), std::vector<std::string>({"Add friend success! / Marigold Server"}));
    // Accepting also deletes the request, and the panel reports just the deletion, so the hub
    // learns of it through the same call as for a deleted mail.
    EXPECT_EQ(hub_.calls, std::vector<std::string>({"mailDeleted"}));
    EXPECT_FALSE(waiting(open));
    // A new download shows that the request is gone on the server and not just in the panel.
    download(2);
    EXPECT_EQ(manager_->getNormalArray()->count(), 0u);

    // Friends both ways.
    for (const char* who : {"alice", "bob"}) {
        as(who);
        std::string names;
        ServerRequest::Options list;
        list.path = "/kestrel/SlotMachine/activeUser.php";
        list.body = "FromNumber=0&Count=50&UserListType=FriendsUser";
        list.tag = "POST test";
        ServerRequest::Handlers handlers;
        // The handler writes into a local string by reference. The wait after sending must stay
        // inside the loop body, so that the reply arrives while the string still exists.
        handlers.onReply = [&names](const ServerRequest::Reply& reply) {
            // Names are joined without a separator, so a doubled or additional friend would show
            // as "bobbob" and fail the comparison.
            for (const Json::Value& record : reply.root["userInfoArray"])
                names += record["user_name"].asString();
        };
        ServerRequest::send(nullptr, list, handlers);
        ASSERT_TRUE(quiet());
        EXPECT_EQ(names, std::string(who) == "alice" ? "bob" : "alice");
    }
}

}  // namespace

#endif

namespace {

// The replies a real server rarely sends, from a scripted one.
class MailFormsTest : public MailFixture {
  protected:
    void SetUp() override {
        MailFixture::SetUp();
        // The player is filled in directly, without signing in. Its user_name is where "alice" in
        // the expected gift subjects and contents comes from; user_type "1" is a registered
        // player, "2" a guest.
        player_->setPlayerInfoPropertyWithJsonArray(
            R"({"userinfo":{"user_name":"alice","user_type":"1","user_totalMoney":"900"}})");
        // The handler reads both members when a request arrives, so a test must set them before
        // the tap that sends it.
        scripted_.on(kManager, [this](const testsupport::ScriptedServer::Seen&) {
            return testsupport::ScriptedServer::reply(next_status_, next_);
        });
    }
    static constexpr const char* kManager = "/kestrel/SlotMachine/messagemanager.php";
    std::string next_;
    int next_status_ = 200;
    Hub hub_;
};

TEST_F(MailFormsTest, MailFormSendsTheTextAsTypedAndReadsItsOwnResults) {
    // Empty lists mean that the form must stay silent and open. Besides known results the table
    // holds an unhandled one, a body that is no JSON, and a success body under status 500, which
    // must not count as success.
    struct Case {
        std::string reply;
        int status;
        std::vector<std::string> dialogs;
        std::vector<std::string> calls;
        int logins;
    } cases[] = {
        {R"({"result":"2"})", 200, {"Send mail Success / Marigold Server"}, {"sendClose"}, 0},
        {R"({"result":"1"})", 200, {"Send mail Failed / Marigold Server"}, {}, 0},
        {R"({"result":"8"})", 200, {}, {}, 1},
        {R"({"result":"3"})", 200, {}, {}, 0},
        {"<html>oops</html>", 200, {}, {}, 0},
        {R"({"result":"2"})", 500, {}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply + " " + std::to_string(c.status));
        // Messages, calls and login switches add up over a test, so they are reset to let a case
        // be checked by itself.
        h_.clearMessages();
        hub_.calls.clear();
        loginSwitches_ = 0;
        next_ = c.reply;
        next_status_ = c.status;
        // A fresh form for the case, since a success reports its close and the hub here does not
        // take the form away.
        MessageSendNormal* form = MessageSendNormal::create();
        form->init(&hub_, "bob", "", "Re:Hi");
        scene_->addChild(form, 5);
        EXPECT_EQ(form->getSubjectField()->getString(), "Re:Hi");
        form->getTextField()->setString("a&b=c 100% \xC3\xBC");
        size_t before = scripted_.seenCount();
        tapNode(menuButton(form->getBackground(), MessageSendNormal::TagSend));
        // Must be a fatal check: the next line indexes the recorded requests at the old count,
        // which exists only if one more arrived.
        ASSERT_EQ(scripted_.seenCount(), before + 1);
        // Compared as one string, so the field order counts too. A space becomes %20 and not a
        // plus sign, and the two-byte letter becomes %C3%BC. Mail carries no MessageExpenses
        // field, unlike the gifts.
        EXPECT_EQ(scripted_.seen()[before].body,
                  "MessageSubject=Re%3AHi&MessageContent=a%26b%3Dc%20100%25%20%C3%BC&MessageType=1&"
                  "MessageGiftNum=0&FriendShipFcp=1&ReceiverUserName=bob&MessageOperator=SendMessager");
        EXPECT_EQ(messageTexts(), c.dialogs);
        EXPECT_EQ(hub_.calls, c.calls);
        EXPECT_EQ(loginSwitches_, c.logins);
        // The waiting sign must go away for failures as well, including the unreadable reply and
        // the error status.
        EXPECT_FALSE(waiting(form));
        form->removeFromParent();
    }
}

TEST_F(MailFormsTest, GiftFormTilesCoinInputAndRefusals) {
    MessageSendGift* gift = MessageSendGift::create();
    gift->init(&hub_, "bob");
    scene_->addChild(gift, 5);

    // One digit at a time; pasted digits, letters and signs are refused; the return key ends the input.
    tapNode(gift->getCoinInput());
    ASSERT_TRUE(engine::TextInput::getInstance()->isKeyboardShown());
    // "1", "2" and "7" are single digits and stay, giving 127. "345" is refused whole, not cut to
    // its first digit. The value is needed again for the coin gift at the end.
    for (const char* piece : {"1", "2", "a", "345", "-", "\xC3\xBC", "7"})
        engine::TextInput::getInstance()->insertText(piece);
    EXPECT_EQ(gift->getCoinInput()->getString(), "127");
    engine::TextInput::getInstance()->insertText("\n");
    EXPECT_FALSE(engine::TextInput::getInstance()->isKeyboardShown());

    // Results 4 and 9 lead to the same general dialog; 5 and 6 name their reason.
    struct Case {
        const char* result;
        const char* dialog;
    } cases[] = {
        {"4", "Send gift failed"},
        {"5", "Gold is not enough"},
        {"6", "Level is not enough"},
        {"9", "Send gift failed"},
    };
    // Looked up once and tapped for all the cases, which works because a refusal leaves the form
    // and its tiles in place.
    engine::Node* clover = gift->getGrid()->getContainer()->getChildByTag(1)->getChildByTag(1);
    for (const Case& c : cases) {
        h_.clearMessages();
        next_ = std::string(R"({"result":")") + c.result + "\"}";
        size_t before = scripted_.seenCount();
        tapNode(clover);
        ASSERT_EQ(scripted_.seenCount(), before + 1);
        // The clover's price goes into MessageExpenses and its friendship value, 1000, into
        // FriendShipFcp. The content is joined without spaces around the gift's name, and that
        // exact text is expected.
        EXPECT_EQ(scripted_.seen()[before].body,
                  "MessageSubject=alice%20sent%20you%20a%20gift&MessageContent=You%20receiveA%20Four-leaf%"
                  "20Cloverfromalice&MessageType=9&MessageGiftNum=1&ReceiverUserName=bob&MessageOperator="
                  "SendMessager&MessageExpenses=77777&FriendShipFcp=1000");
        EXPECT_EQ(messageTexts(), std::vector<std::string>({std::string(c.dialog) + " / Marigold Server"}));
        EXPECT_TRUE(hub_.calls.empty()) << "the form stays open";
    }
    // The coin gift: its typed amount, value 0.
    h_.clearMessages();
    // Here result 1 leads to the login without a dialog. In the mail form that is result 8, while
    // 1 means a failed mail, so the two forms cannot share one table of results.
    next_ = R"({"result":"1"})";
    size_t before = scripted_.seenCount();
    tapNode(menuButton(gift->getBackground(), MessageSendGift::TagSendCoins));
    // The amount typed at the start, 127, is still in the field after four refused tile gifts.
    EXPECT_EQ(scripted_.seen()[before].body,
              "MessageSubject=alice%20sent%20you%20a%20gift&MessageContent=You%20receivecoinsfromalice&"
              "MessageType=2&MessageGiftNum=1&ReceiverUserName=bob&MessageOperator=SendMessager&"
              "MessageExpenses=127&FriendShipFcp=0");
    EXPECT_EQ(loginSwitches_, 1);
    EXPECT_TRUE(messageTexts().empty());

    // The Diamond Ring starts below the grid's window: a tap where it lies sends nothing.
    engine::Node* ring = gift->getGrid()->getContainer()->getChildByTag(7)->getChildByTag(7);
    // Checks the premise first: were the ring inside the window, the missing request below would
    // prove nothing about clipping. The point (5, 5) is in the ring's own coordinates.
    ASSERT_FALSE(gift->getGrid()->isInsideView(ring->convertToWorldSpace(engine::Point(5, 5))));
    before = scripted_.seenCount();
    tapNode(ring);
    EXPECT_EQ(scripted_.seenCount(), before);
}

TEST_F(MailFormsTest, GuestsAreOfferedRegistrationInsteadOfAnswering) {
    // user_type "2" makes this player a guest, replacing the registered alice from the set-up.
    player_->setPlayerInfoPropertyWithJsonArray(R"({"userinfo":{"user_name":"guest-1","user_type":"2"}})");
    ASSERT_TRUE(player_->getPlayerInfo()->isGuest());
    Json::Value dict;
    dict["message_type"] = "1";
    dict["message_sender"] = "bob";
    MessageInfo* message = MessageInfo::create();
    message->initWithMessageInfoDict(dict);
    MessageNormal* open = MessageNormal::create();
    open->initface(&hub_);
    open->init(message);
    scene_->addChild(open, 4);
    tapNode(menuButton(open->getBackground(), MessageOpenPanel::TagReply));
    MessageGift* gift = MessageGift::create();
    // No initface call is made for this panel: the hub passed to init is enough for its reply
    // button to report the guest.
    gift->init(&hub_, message);
    open->hiddenView(true);
    scene_->addChild(gift, 5);
    tapNode(menuButton(gift->getBackground(), MessageOpenPanel::TagReply));
    // Both panels report the guest in place of a reply, and they do so before any request is sent.
    EXPECT_EQ(hub_.calls, std::vector<std::string>({"guest", "guest"}));
    EXPECT_EQ(scripted_.seenCount(), 0u);
}

TEST_F(MailFormsTest, MarkAllReadOnTheGiftPageClearsTheCountAndRedrawsTheLobbyOnce) {
    CountingLobby* lobby = CountingLobby::create();
    scene_->addChild(lobby, 0);
    // The lobby's own first requests (its record, its social hub's loads) end first.
    ASSERT_TRUE(quiet());
    // The lobby may have redrawn during its own loading, so the check at the end measures from
    // this value and not from zero.
    const int refreshesBefore = lobby->refreshes;
    // The test holds both arrays for its whole length, as the table below and the panel are given
    // plain pointers to them.
    engine::RefPtr<engine::Array> mail = engine::Array::create(), gifts = engine::Array::create();
    // Mail page: unread types 1 and 5 count, a read one and an unread gift-type mail do not.
    for (auto [list, type, read] :
         std::vector<std::tuple<engine::Array*, const char*, const char*>>{{mail.get(), "1", "0"},
                                                                           {mail.get(), "5", "0"},
                                                                           {mail.get(), "1", "1"},
                                                                           {mail.get(), "3", "0"},
                                                                           {gifts.get(), "2", "0"},
                                                                           {gifts.get(), "16", "0"},
                                                                           {gifts.get(), "1", "0"},
                                                                           {gifts.get(), "9", "1"}}) {
        Json::Value dict;
        dict["message_type"] = type;
        dict["message_isRead"] = read;
        dict["message_sender"] = "carol";
        MessageInfo* m = MessageInfo::create();
        m->initWithMessageInfoDict(dict);
        list->addObject(m);
    }
    // Types 1 and 5 unread make 2; the read mail and type 3 are left out. The gift page also gives
    // 2, from types 2 and 16: type 1 is no gift and the 9 is already read.
    EXPECT_EQ(MessageList::normalPageCount(mail.get()), 2);
    EXPECT_EQ(MessageList::giftPageCount(gifts.get()), 2);

    MessageList* list = MessageList::create();
    list->initfaec(&hub_);
    // Starts on the gift page, so the read-all button applies to gifts and the request names
    // MessageListType_Gift.
    list->init(mail.get(), gifts.get(), false);
    scene_->addChild(list, 4);
    next_ = R"({"result":"2"})";
    tapNode(menuButton(list->getBackground(), MessageList::TagReadAll));
    EXPECT_EQ(scripted_.seen().back().body,
              "MessageOperator=SetAllMessageRead&MessageListType=MessageListType_Gift");
    // The local messages are marked as read on the reply alone; no new download happens in this
    // test.
    EXPECT_EQ(MessageList::giftPageCount(gifts.get()), 0);
    auto* count =
        dynamic_cast<engine::Label*>(list->getBackground()->getChildByTag(MessageList::TagGiftCount));
    EXPECT_EQ(count->getString(), "0");
    // One redraw for the whole page, although two unread gifts were marked, one of them coins.
    EXPECT_EQ(lobby->refreshes, refreshesBefore + 1);
    EXPECT_EQ(MessageList::normalPageCount(mail.get()), 2) << "the other page is untouched";
    // A refusal changes nothing.
    list->showMailPage();
    // Result 3 is a refusal, so the two unread mails must stay unread. Marking them before the
    // reply came would fail here.
    next_ = R"({"result":"3"})";
    tapNode(menuButton(list->getBackground(), MessageList::TagReadAll));
    EXPECT_EQ(MessageList::normalPageCount(mail.get()), 2);
    EXPECT_FALSE(waiting(list));
}

}  // namespace
