// Two players, each a headless game process of its own, mail each other
// through taps by node path against the reference server: one writes a mail
// and gives coins and a Four-leaf Clover from the other's profile and asks to
// be friends; the other reads, replies, accepts, collects the coins from two
// processes at once (paid once) and deletes what was read.
#include <json/json.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "support/SocialFixture.h"
#include "engine/base/FileUtils.h"
#include "support/GameProcess.h"

#if defined(SLOT_SERVER_EXE) && defined(SLOTGAME_EXE)

namespace {

Json::Value readJson(const std::string& path) {
    std::string text;
    Json::Value v;
    if (engine::FileUtils::readFile(path, text)) ServerRequest::parseJson(text, v);
    return v;
}

// Searches depth first and tests a node before its children, so the first match is the first in
// tree order. The result points into the tree passed in, and the caller must keep that tree alive
// while using it. A node without "children" ends its branch, as iterating a null value yields
// nothing.
const Json::Value* findNode(const Json::Value& node, const std::function<bool(const Json::Value&)>& pick) {
    if (!node.isObject()) return nullptr;
    if (pick(node)) return &node;
    for (const Json::Value& child : node["children"])
        if (const Json::Value* found = findNode(child, pick)) return found;
    return nullptr;
}

// The text of the first node of `cls` tagged `tag` under the first node of `under`.
std::string textIn(const Json::Value& root, const char* under, const char* cls, int tag) {
    // Both steps take the first match only. If two panels of class `under` exist, a node in the
    // second is not looked at.
    const Json::Value* panel = findNode(root, [&](const Json::Value& n) { return n["class"] == under; });
    const Json::Value* node =
        panel ? findNode(*panel,
                         [&](const Json::Value& n) { return n["class"] == cls && n["tag"].asInt() == tag; })
              : nullptr;
    return node ? (*node)["text"].asString() : "<none>";
}

// Returns script text with one command per line. Each piece ends in a newline because callers join
// pieces with +, and a missing one would merge two commands. The password goes into two fields
// here, while logIn fills one and taps the other first button.
std::string signUp(const std::string& name) {
    return "wait-for **/LoginScene 30\nsync\nwait 1\n"
           "tap **/LoginScene/Sprite#2/Menu#1/MenuItemImage#1\nwait 1\n"
           "tap **/LoginScene/Sprite#2/TextField[0]\ntype " +
           name +
           "\nkey enter\n"
           "tap **/LoginScene/Sprite#2/TextField#7001\ntype secret99\nkey enter\n"
           "tap **/LoginScene/Sprite#2/TextField#7002\ntype secret99\nkey enter\n"
           "tap **/LoginScene/Sprite#2/Menu#2/MenuItemImage#2\n";
}

// Needed where the game's folder holds no saved login, as for the second process of bob. The
// password must stay the one signUp types.
std::string logIn(const std::string& name) {
    return "wait-for **/LoginScene 30\nsync\nwait 1\n"
           "tap **/LoginScene/Sprite#2/Menu#1/MenuItemImage#2\nwait 1\n"
           "tap **/LoginScene/Sprite#2/TextField[0]\ntype " +
           name +
           "\nkey enter\n"
           "tap **/LoginScene/Sprite#2/TextField#7001\ntype secret99\nkey enter\n"
           "tap **/LoginScene/Sprite#2/Menu#2/MenuItemImage#2\n";
}

// The lobby after a sign-in, its promotion closed.
const char* kLobby =
    "wait-for **/MainScene 60\nsync\nwait 1\nsync\n"
    "tap **/PromotionLayer/Menu#3/MenuItemImage#1\nwait 1\n";
// Starts from the lobby and taps the entry tagged 0 of the player list, so it opens bob's profile
// only while bob is that entry. Alice's script repeats it before each further action on the
// profile.
const char* kOtherProfile =
    "tap **/UserNetWork/ScrollShow/**/ScrollMenu/MenuItemImage#0\nwait-for **/*#1011 10\n";
const char* kMailbox = "tap **/MainScene/Sprite/Menu#1/MenuItemImage#4\nsync\nwait-for **/MessageList 10\n";

// Gives each test its own server and folder. The game processes are locals of the test body, so
// they are destroyed before the server they talk to.
class MailProcessesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::string build = SLOT_BINARY_DIR;
        // The 100000 start coins are the base of the balances checked at the end of the test, so
        // the two have to change together.
        server_ = std::make_unique<testsupport::ReferenceServer>(
            SLOT_SERVER_EXE, "--content " + build + "/content/server --package " + build +
                                 "/content/package --coin-gift-level 1 --start-coins 100000");
        ASSERT_TRUE(server_->running());
        // The process id keeps runs that overlap in time out of each other's folders.
        dir_ = testing::TempDir() + "mail-processes-" + std::to_string(::getpid()) + "/";
        // Process ids come round again: a folder left by an earlier run would hand its
        // players' saved automatic logins to these ones.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    // Runs one game process to its end; false (with its errors) when the script failed.
    ::testing::AssertionResult play(testsupport::GameProcess& game, const std::string& script) {
        // The added quit is what ends the process, so finish can wait for it. The script must end
        // in a newline, or quit would join its last command. The same game object can be played
        // again and keeps its folder.
        if (!game.start(server_->url(), script + "quit\n"))
            return ::testing::AssertionFailure() << "no start";
        return finish(game);
    }
    ::testing::AssertionResult finish(testsupport::GameProcess& game) {
        // A script that hangs is given 120 seconds. A non-zero status becomes a failure carrying
        // the game's own error text, so the caller's ASSERT_TRUE shows what went wrong.
        int status = game.wait(std::chrono::seconds(120));
        if (status != 0) return ::testing::AssertionFailure() << "status " << status << ": " << game.errors();
        return ::testing::AssertionSuccess();
    }
    // Writes a picture and a node dump under the same name. The dump is what dumped() reads back,
    // so the name given there must match one taken here and the game must have finished first.
    std::string shot(testsupport::GameProcess& game, const std::string& name) {
        return "shot " + game.folder() + "/" + name + ".png\ndump " + game.folder() + "/" + name + ".json\n";
    }
    Json::Value dumped(testsupport::GameProcess& game, const std::string& name) {
        return readJson(game.folder() + "/" + name + ".json");
    }

    std::unique_ptr<testsupport::ReferenceServer> server_;
    std::string dir_;
};

TEST_F(MailProcessesTest, TwoPlayersMailGiveAcceptCollectOnceAndDelete) {
    // The second bob has a folder of its own and so shares no saved login with the first. Later
    // runs of `bob` reuse his folder and go straight to kLobby without signing in.
    testsupport::GameProcess bob(SLOTGAME_EXE, dir_ + "bob"), alice(SLOTGAME_EXE, dir_ + "alice"),
        bobAgain(SLOTGAME_EXE, dir_ + "bob-second");
    // Bob must exist before Alice opens her lobby, since her script mails whoever is in the list.
    ASSERT_TRUE(play(bob, signUp("bob") + kLobby));

    // Alice, from bob's profile: a mail, 500 coins typed digit by digit (a pasted amount and a
    // letter are refused), a Four-leaf Clover, a friend request.
    ASSERT_TRUE(
        play(alice, signUp("alice") + kLobby + kOtherProfile +
                        "tap **/*#1011/*#1517/*#1513\nwait-for **/MessageSendNormal 10\n"
                        "tap **/MessageSendNormal/Sprite/TextField#2020\ntype Hello & welcome\nkey enter\n"
                        "tap **/MessageSendNormal/Sprite/TextField#2021\ntype a&b=c 100% \xC3\xBC\n"
                        "key enter\n" +
                        shot(alice, "mail-form") +
                        "tap **/MessageSendNormal/Sprite/Menu#3/*#2\nsync\nwait 0.5\n" + kOtherProfile +
                        "tap **/*#1011/*#1517/*#1514\nwait-for **/MessageSendGift 10\n"
                        "tap **/MessageSendGift/Sprite/TextField#2025\n"
                        "type 5\ntype 77\ntype x\ntype 0\ntype 0\nkey enter\n" +
                        shot(alice, "gift-form") +
                        "tap **/MessageSendGift/Sprite/Menu#3/*#2026\nsync\nwait 0.5\n" + kOtherProfile +
                        "tap **/*#1011/*#1517/*#1514\nwait-for **/MessageSendGift 10\n"
                        "tap **/MessageSendGift/**/ScrollMenu#1/*#1\nsync\nwait 0.5\n" +
                        kOtherProfile + "tap **/*#1011/**/*#1515\nsync\nwait 0.5\n" + shot(alice, "after")));
    // Traced by piece: 5 gives 5, 77 and x leave it at 5, then the two zeros make 50 and 500.
    EXPECT_EQ(textIn(dumped(alice, "gift-form"), "MessageSendGift", "TextField", 2025), "500");
    // The text holds &, = and %, which have a meaning of their own in a form body, and a two-byte
    // UTF-8 letter. It is compared here as typed and again in bob's game after the trip through
    // the server.
    EXPECT_EQ(textIn(dumped(alice, "mail-form"), "MessageSendNormal", "TextField", 2021),
              "a&b=c 100% \xC3\xBC");

    // Bob: the counts, the mail as written, the reply, the friend request accepted.
    ASSERT_TRUE(play(
        bob,
        std::string(kLobby) + shot(bob, "lobby") + kMailbox + shot(bob, "mailbox") +
            "tap **/MessageListNormal/**/CustomTableViewCell[1]\nsync\n"
            "wait-for **/MessageNormal/Sprite 10\n" +
            shot(bob, "mail") + "tap **/MessageNormal/Sprite/Menu/*#2\nwait-for **/MessageSendNormal 10\n" +
            shot(bob, "reply") + "tap **/MessageSendNormal/Sprite/Menu#3/*#2\nsync\nwait 0.5\n" + kMailbox +
            "tap **/MessageListNormal/**/CustomTableViewCell[0]\nsync\n"
            "wait-for **/MessageNormal/Sprite 10\n" +
            shot(bob, "friend-request") + "tap **/MessageNormal/Sprite/Menu/*#4\nsync\nwait 0.5\n" +
            shot(bob, "accepted")));
    // Four is the mail and the friend request plus the coins and the clover; the mailbox then
    // splits them into two mails and two gifts. Lists run newest first, so the mail, sent before
    // the request, is cell 1 and the request is cell 0.
    EXPECT_EQ(textIn(dumped(bob, "lobby"), "MainScene", "Label", UserNetWork::kMailCountTag), "4");
    EXPECT_EQ(textIn(dumped(bob, "mailbox"), "MessageList", "Label", MessageList::TagMailCount), "2");
    EXPECT_EQ(textIn(dumped(bob, "mailbox"), "MessageList", "Label", MessageList::TagGiftCount), "2");
    EXPECT_EQ(textIn(dumped(bob, "mail"), "MessageNormal", "Label", MessageNormal::TagContent),
              "a&b=c 100% \xC3\xBC");
    EXPECT_EQ(textIn(dumped(bob, "mail"), "MessageNormal", "Label", MessageNormal::TagSubject),
              "Hello & welcome");
    // Nothing was typed into the reply form, so the subject is the one the form fills in itself,
    // and it is sent that way.
    EXPECT_EQ(textIn(dumped(bob, "reply"), "MessageSendNormal", "TextField", 2020), "Re:Hello & welcome");
    // Both entries have been opened by now and the request accepted, which brings the count from 2
    // to 0.
    EXPECT_EQ(textIn(dumped(bob, "accepted"), "MessageList", "Label", MessageList::TagMailCount), "0");

    // Bob in two processes at once opens the coin gift: the server pays it once.
    const std::string collect = std::string(kLobby) + kMailbox +
                                "tap **/MessageList/Sprite/Menu/*#2028\nwait 0.5\n"
                                "tap **/MessageListGift/**/CustomTableViewCell[1]\nsync\n"
                                "wait-for **/MessageGift/Sprite 10\n";
    // Both games are started before either is waited for. Using play() here would let the first
    // finish before the second began, and the two openings could not overlap.
    ASSERT_TRUE(bob.start(server_->url(), collect + shot(bob, "gift") + "quit\n"));
    ASSERT_TRUE(bobAgain.start(server_->url(), logIn("bob") + collect + "quit\n"));
    ASSERT_TRUE(finish(bob));
    ASSERT_TRUE(finish(bobAgain));

    // The received gifts from the own profile, then delete-read keeps the unread clover.
    ASSERT_TRUE(play(bob, std::string(kLobby) +
                              "tap **/MainScene/Sprite/Menu#1001/MenuItemImage\n"
                              "wait-for **/*#1011 10\ntap **/*#1011/*#1026/*#1021\nsync\n"
                              "wait-for **/SelfGiftList/Sprite 10\n" +
                              shot(bob, "received") + "tap **/SelfGiftList/Sprite/Menu/*#1\nwait 0.5\n" +
                              "tap **/*#1011/*#1029/*#1025\nwait 0.5\n" + kMailbox +
                              "tap **/MessageList/Sprite/Menu/*#2028\nwait 0.5\n"
                              "tap **/MessageList/Sprite/Menu/*#3\nsync\nwait 0.5\n" +
                              shot(bob, "deleted") + "tap **/MessageList/Sprite/Menu/*#1\nwait 0.5\n" +
                              shot(bob, "closed")));
    Json::Value received = dumped(bob, "received");
    std::string texts;
    // The callback returns false for each node, so the search never stops early and visits the
    // whole tree, gathering the gift texts in the order they are listed.
    findNode(received, [&texts](const Json::Value& n) {
        if (n["class"] == "Label" && n["tag"].asInt() == SelfGiftList::TagText)
            texts += n["text"].asString() + "|";
        return false;
    });
    EXPECT_EQ(texts, "A Four-leaf Clover|500 coins |");
    // The coin gift was opened in the step before and is removed as read; of the two gifts the
    // clover is left.
    EXPECT_EQ(textIn(dumped(bob, "deleted"), "MessageList", "Label", MessageList::TagGiftCount), "1");
    // Kept in a named variable because `menu` points into it.
    const Json::Value closed = dumped(bob, "closed");
    const Json::Value* menu = findNode(closed, [](const Json::Value& n) {
        return n["class"] == "MenuItemImage" && n["tag"].asInt() == UserNetWork::kMailTag;
    });
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE((*menu)["enabled"].asBool()) << "the hub is usable again";

    // The server's side: balances moved by the server's prices and the coins once, the reply
    // arrived, and the two are friends.
    socialtest::RemotePlayer aliceHere(server_->port(), "alice"), bobHere(server_->port(), "bob");
    ASSERT_TRUE(aliceHere.signIn());
    ASSERT_TRUE(bobHere.signIn());
    auto coins = [](const std::string& reply) {
        Json::Value v;
        ServerRequest::parseJson(reply, v);
        return v["userinfo"]["user_totalMoney"].asString();
    };
    // 100000 less the 500 coins leaves 99500, so 21723 means another 77777 was charged during
    // Alice's run, in which she also gave the clover.
    EXPECT_EQ(coins(aliceHere.post("updateuserinfo_.php", {})), "21723");
    // 100000 plus 500 once. A second payment would show as 101000.
    EXPECT_EQ(coins(bobHere.post("updateuserinfo_.php", {})), "100500");
    const std::string aliceMail = aliceHere.post(
        "messagelist.php",
        {{"MessageListType", "MessageListType_Normal"}, {"FromNumber", "0"}, {"Count", "500"}});
    EXPECT_NE(aliceMail.find("Re:Hello & welcome"), std::string::npos) << aliceMail;
    // The quotes are part of the search text, so a longer name that merely contains bob does not
    // match.
    EXPECT_NE(
        aliceHere
            .post("activeUser.php", {{"FromNumber", "0"}, {"Count", "50"}, {"UserListType", "FriendsUser"}})
            .find("\"bob\""),
        std::string::npos);
    // The pictures are only checked for being there; the values compared above come from the
    // dumps.
    for (const char* name : {"mailbox", "mail", "reply", "friend-request", "gift", "received", "deleted"})
        EXPECT_TRUE(engine::FileUtils::isFileExist(bob.folder() + "/" + name + ".png")) << name;
}

}  // namespace

#endif
