// The hub and the profiles against the project's own game server: real
// lists, a real friendship made and undone, a profile text kept exactly.
#include <json/json.h>

#include "support/SocialFixture.h"
#include "account/PlayerInfo.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/input/TextInput.h"
#include "engine/ui/TextField.h"
#include "social/OtherInfo.h"
#include "social/OwnInfo.h"

#ifdef SLOT_SERVER_EXE

namespace socialtest {
namespace {

// The return value of parseJson is dropped, so a reply that does not parse shows up later, in the
// expectations on its fields.
Json::Value parse(const std::string& text) {
    Json::Value v;
    ServerRequest::parseJson(text, v);
    return v;
}

// The names in a list reply, in order.
std::vector<std::string> names(const Json::Value& reply) {
    // The order is kept because the callers compare whole vectors, so a missing, extra or swapped
    // player fails the check.
    std::vector<std::string> out;
    for (const auto& p : reply["userInfoArray"]) out.push_back(p["user_name"].asString());
    return out;
}

class ReferenceSocialTest : public SocialFixture {
  protected:
    void SetUp() override {
        SocialFixture::SetUp();
        // This runs after the base set-up and before each test body, because the bodies read
        // reference_->port() and register accounts there.
        startReference();
    }
    // Walks down from the profile card in the lobby's host node, one tag per level. An empty list
    // returns the card itself, or null when no card is open, and the tests use that to ask whether
    // a profile is showing.
    engine::Node* card(std::initializer_list<int> tags) {
        engine::Node* n = lobby_->host->getChildByTag(info::kCardTag);
        // Once a step finds nothing, n stays null for the remaining tags, so a wrong path ends in
        // a null result and not in a crash.
        for (int t : tags) n = n ? n->getChildByTag(t) : nullptr;
        return n;
    }
    void typeInto(int fieldTag, const std::string& text) {
        // The tap comes first because the text goes to the shared TextInput, not to the field. The
        // field has to be attached before anything is typed.
        tapNode(card({fieldTag}));
        auto* field = dynamic_cast<engine::TextField*>(card({fieldTag}));
        // An ASSERT in a helper leaves the helper only, and the test goes on. The loop that
        // follows asks the field after each deletion, so it needs no count of characters, which
        // would differ from the byte length in UTF-8 text.
        ASSERT_TRUE(field && field->isAttached());
        while (!field->getString().empty()) engine::TextInput::getInstance()->deleteBackward();
        engine::TextInput::getInstance()->insertText(text);
        engine::TextInput::getInstance()->insertText("\n");
    }
    std::string friendsOf(RemotePlayer& p) {
        // The request is made as p, so the answer shows the friendship from the other player's
        // side and does not depend on what the hub under test believes.
        return p.post("activeUser.php", {{"FromNumber", "0"}, {"Count", "10"}, {"UserListType", "FriendsUser"}});
    }
};

// Follows one friendship through both sides: marina acts by taps on the hub, bob by plain requests
// to the server. After the acceptance and after the removal, the strip and bob's own list are both
// checked, since either could be stale alone.
TEST_F(ReferenceSocialTest, AFriendRequestAcceptedShowsOnTheFriendsTabAndARemovalUndoesIt) {
    ASSERT_TRUE(registerHere("marina_a"));
    RemotePlayer bob(reference_->port(), "bobby_b");
    ASSERT_TRUE(bob.signIn());
    openLobby();
    hub_->startDownLoadMessage(true);
    ASSERT_TRUE(settle());
    // Bob has to be at position 0, because the taps on avatar(0) below are meant to open his
    // profile.
    ASSERT_EQ("bobby_b", stripName(0));

    tapNode(avatar(0));
    // The panel object is a child of the hub, while its visible card is looked up under the
    // lobby's host. That is why the tests search in two places.
    auto* other = dynamic_cast<OtherInfo*>(hub_->getChildByTag(OtherInfo::kPanelTag));
    ASSERT_TRUE(other);
    EXPECT_FALSE(other->isFriend());
    tapNode(card({OtherInfo::kFriendMenuTag, OtherInfo::kAddFriendTag}));
    ASSERT_TRUE(settle());
    // This has to be an ASSERT, since back() on an empty vector is undefined.
    ASSERT_FALSE(h_.messages().empty());
    EXPECT_EQ("Request send success", h_.messages().back().message);
    // The request is a mail of type 5 in bob's mailbox, from marina.
    Json::Value mail = parse(bob.post("messagelist.php", {{"MessageListType", "MessageListType_Normal"},
                                                           {"FromNumber", "0"},
                                                           {"Count", "500"}}));
    ASSERT_EQ(1u, mail["MessageInfoDictArray"].size());
    EXPECT_EQ("5", mail["MessageInfoDictArray"][0]["message_type"].asString());
    EXPECT_EQ("marina_a wants to be your friend", mail["MessageInfoDictArray"][0]["message_content"].asString());

    // Bob accepts through the server's request path.
    EXPECT_EQ("2", parse(bob.post("friendmanager.php", {{"operateType", "addfriend"},
                                                        {"ReceiverUserName", "marina_a"}}))["result"].asString());
    // An open profile keeps the tab buttons disabled, so it has to be closed before the tap on the
    // Friends tab can work.
    tapNode(card({info::kStatsMenuTag, info::kCloseTag}));
    tapNode(hub_->tabButton(UserNetWork::kFriendsTag));
    ASSERT_TRUE(settle());
    EXPECT_EQ("bobby_b", stripName(0));
    EXPECT_EQ((std::vector<std::string>{"marina_a"}), names(parse(friendsOf(bob))));

    tapNode(avatar(0));
    // The panel is looked up again because the earlier one was closed. The new one is built after
    // the acceptance and must report the friendship.
    other = dynamic_cast<OtherInfo*>(hub_->getChildByTag(OtherInfo::kPanelTag));
    ASSERT_TRUE(other && other->isFriend());
    tapNode(card({OtherInfo::kFriendMenuTag, OtherInfo::kRemoveFriendTag}));
    ASSERT_TRUE(settle());
    // Nobody taps the close button here: a successful removal takes the panel down and unblocks
    // the hub by itself.
    EXPECT_FALSE(hub_->getChildByTag(OtherInfo::kPanelTag));
    EXPECT_FALSE(hub_->isBlocked());
    // An empty name means that the strip has no record at this position.
    EXPECT_EQ("", stripName(0));
    EXPECT_EQ(0u, me()->getFriendList()->count());
    EXPECT_TRUE(names(parse(friendsOf(bob))).empty());
    EXPECT_EQ(0, loginSwitches_);
}

TEST_F(ReferenceSocialTest, FreeTextReachesTheServerExactlyAsTyped) {
    ASSERT_TRUE(registerHere("marina_c"));
    openLobby();
    hub_->showOwnInfo();
    tapNode(card({OwnInfo::kDisplayMenuTag, OwnInfo::kEditTag}));
    // Each odd character breaks a different careless encoding of a form body: & and = would split
    // the field, % would start an escape, + would turn into a space, and ü takes two bytes in
    // UTF-8.
    const std::string signature = "a&b=c 100% ü+1";
    typeInto(info::kSignatureFieldTag, signature);
    typeInto(info::kLocationFieldTag, "Zü&r=ich%");
    typeInto(OwnInfo::kEmailFieldTag, "m+x@mail.org");
    tapNode(card({OwnInfo::kEditMenuTag, OwnInfo::kOkTag}));
    ASSERT_TRUE(settle());
    EXPECT_TRUE(h_.logContains("发送完毕"));
    EXPECT_EQ(signature, me()->getSignature());
    EXPECT_EQ("Zü&r=ich%", me()->getAddress());
    EXPECT_EQ("m+x@mail.org", me()->getEmail());

    // Another player sees the same texts in a list.
    RemotePlayer other(reference_->port(), "other_d");
    ASSERT_TRUE(other.signIn());
    Json::Value list =
        parse(other.post("activeUser.php", {{"FromNumber", "0"}, {"Count", "10"}, {"UserListType", "ActiveUser"}}));
    // Without this flag the test would pass when marina_c is missing from the list, as the
    // comparisons in the loop would never run.
    bool seen = false;
    for (const auto& p : list["userInfoArray"])
        if (p["user_name"].asString() == "marina_c") {
            seen = true;
            EXPECT_EQ(signature, p["user_signature"].asString());
            EXPECT_EQ("Zü&r=ich%", p["user_address"].asString());
        }
    EXPECT_TRUE(seen);
}

TEST_F(ReferenceSocialTest, TheHubOpensAndClosesTheMailPanelsItRoutes) {
    RemotePlayer bob(reference_->port(), "bobby_e");
    ASSERT_TRUE(bob.signIn());
    ASSERT_TRUE(registerHere("marina_e"));
    // The mail is sent before the lobby opens, so the first mail load already has to count it.
    EXPECT_EQ("2", parse(bob.post("messagemanager.php", {{"MessageSubject", "hello"},
                                                         {"MessageContent", "hi there"},
                                                         {"MessageType", "1"},
                                                         {"MessageGiftNum", "0"},
                                                         {"FriendShipFcp", "1"},
                                                         {"ReceiverUserName", "marina_e"},
                                                         {"MessageOperator", "SendMessager"}}))["result"].asString());
    openLobby();
    hub_->startDownLoadMessage(true);
    ASSERT_TRUE(settle());
    EXPECT_EQ("1", dynamic_cast<engine::Label*>(lobby_->host->getChildByTag(UserNetWork::kMailCountTag))->getString());

    // The mail button: the mailbox over the dimmed lobby; its close gives the lobby back.
    tapNode(hub_->tabButton(UserNetWork::kMailTag));
    ASSERT_TRUE(settle());
    EXPECT_TRUE(hub_->isBlocked());
    // The mailbox is searched for under the lobby's host, the mail form and the gift list further
    // down under the hub.
    engine::Node* close = findButton(lobby_->host, "store_close-on.png");
    ASSERT_TRUE(close);
    tapNode(close);
    EXPECT_FALSE(hub_->isBlocked());
    EXPECT_FALSE(findButton(lobby_->host, "store_close-on.png"));

    // Write from bob's profile: the mail form; its close gives the lobby back.
    ASSERT_EQ("bobby_e", stripName(0));
    tapNode(avatar(0));
    tapNode(card({OtherInfo::kMailMenuTag, OtherInfo::kWriteTag}));
    // The profile gives way to the mail form, but the screen must stay blocked throughout the
    // change, until the form is closed too.
    EXPECT_FALSE(hub_->getChildByTag(OtherInfo::kPanelTag));
    EXPECT_TRUE(hub_->isBlocked());
    close = findButton(hub_.get(), "store_close-on.png");
    ASSERT_TRUE(close);
    tapNode(close);
    EXPECT_FALSE(hub_->isBlocked());

    // Received gifts from the own profile, and back to the profile.
    hub_->showOwnInfo();
    tapNode(card({OwnInfo::kDisplayMenuTag, OwnInfo::kGiftsTag}));
    ASSERT_TRUE(settle());
    // With no tags the helper returns the card itself, so this says that the profile is away while
    // the gift list shows.
    EXPECT_FALSE(card({}));
    close = findButton(hub_.get(), "user_BNcolse.png");
    ASSERT_TRUE(close);
    tapNode(close);
    EXPECT_TRUE(card({}));
    // Back on the profile the lobby is still blocked; closing the profile is what frees it.
    EXPECT_TRUE(hub_->isBlocked());
    tapNode(card({info::kStatsMenuTag, info::kCloseTag}));
    EXPECT_FALSE(hub_->isBlocked());
    EXPECT_EQ(0, loginSwitches_);
}

}  // namespace
}  // namespace socialtest

#endif
