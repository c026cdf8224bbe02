/*
 * Drives the mail, friend and player-list requests of a live server over HTTP and checks the
 * result codes, lists and balances that come back. Each test starts its own harness and registers
 * its own players, so no coins, messages or friendships carry over between tests. Inside a test
 * the requests do share that state: a gift must be sent before it can be listed, its id comes from
 * the list, and reading it by that id pays the receiver. Balances are checked from the server's
 * own record, because a result code alone would not show a wrong or double payment.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "tests/server/ServerTestHarness.h"

namespace {
// Builds the form body of a send request. The content decodes to a&b=c, so a server that splits
// fields after decoding, or decodes twice, would store something else. The arguments go in
// unencoded, so pass only text that needs no form encoding.
std::string mail(const std::string& to, const std::string& type, const std::string& expenses = "0") {
    return "MessageSubject=Hi+there&MessageContent=a%26b%3Dc&MessageType=" + type +
           "&MessageGiftNum=1&FriendShipFcp=1&ReceiverUserName=" + to +
           "&MessageOperator=SendMessager&MessageExpenses=" + expenses;
}

// Asks for up to 500 messages from the start, far more than a test sends, so paging cannot hide
// one. The value is null when the reply is not JSON, and lookups in it then give null or empty
// results instead of stopping the test.
Json::Value listOf(ServerTestHarness& h, const std::string& token, const std::string& kind) {
    return h.post("messagelist.php", "MessageListType=" + kind + "&FromNumber=0&Count=500", token).json;
}

// The server sends the balance as text. A missing field reads as an empty string, which std::stod
// rejects with an exception, so a reply without a record fails the test rather than counting as
// zero coins.
double coins(const Json::Value& info) {
    return std::stod(info["user_totalMoney"].asString());
}
}  // namespace

// The starting balance of 80000 covers one clover at 77777 and leaves 2223, while a ring at 100000
// is out of reach with or without the clover.
TEST(Mail, SendResultCodes) {
    ServerTestHarness h([](slotserver::ServerConfig& c) { c.startCoins = 80000; });
    std::string alice = h.registerAccount("alice", "secret_1", "dev-a");
    h.registerAccount("bob", "secret_1", "dev-b");
    // The rows run in order for one sender and share her balance, so adding a row that costs coins
    // changes what later rows can afford and the total checked after the loop.
    struct Case {
        std::string body;
        const char* result;
    } cases[] = {
        {mail("bob", "1"), "2"},
        {mail("nobody", "1"), "1"},  // the mail form shows 1 as its failure
        {mail("alice", "1"), "1"},   // not to oneself
        {mail("bob", "5"), "2"},     // friend request
        {mail("nobody", "5"), "3"},
        {mail("bob", "9", "77777"), "2"},  // a Four-leaf Clover at the server's price
        {mail("bob", "12", "1"), "5"},     // a Diamond Ring costs 100000, whatever the body says
        {mail("bob", "2", "100"), "6"},    // coin gifts from level 5
        {mail("bob", "3"), "4"},
        {mail("bob", "x"), "4"},
        // Not UTF-8: refused, never stored to be echoed.
        {"MessageSubject=%C3%28&MessageContent=x&MessageType=1&ReceiverUserName=bob&MessageOperator=SendMessager",
         "1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(h.post("messagemanager.php", c.body, alice).result(), c.result) << c.body;
    // Exactly one clover has been paid for: plain mail and friend requests were free, and the
    // refused ring and coin gift took nothing.
    EXPECT_DOUBLE_EQ(coins(h.record(alice)), 80000 - 77777);
    // Where "1" is a refusal, an expired session has a code of its own.
    EXPECT_EQ(h.post("messagemanager.php", mail("bob", "1"), "").result(), "8");
    // A friend request to an unknown player answers 3, so 1 is free here to report the missing
    // session. Plain mail uses 1 for its own refusal and needs 8 instead.
    EXPECT_EQ(h.post("messagemanager.php", mail("bob", "5"), "").result(), "1");
    EXPECT_EQ(h.post("messagemanager.php", "MessageOperator=UpdateMessageRead&message_id=1", "").result(),
              "8");
    EXPECT_EQ(h.post("messagemanager.php", "message_id=1&MessageOperator=DelMessage", "").result(), "8");
    EXPECT_EQ(
        h.post("messagemanager.php", "MessageOperator=DeleteEmail&MessageListType=MessageListType_Gift", "")
            .result(),
        "1");
}

// Follows one inbox from sending to deletion. The steps build on each other: the unread counts and
// list sizes below depend on exactly three messages having been sent to bob.
TEST(Mail, ListsReadingCollectsGiftsAndDeleting) {
    ServerTestHarness h;
    std::string alice = h.registerAccount("alice", "secret_1", "dev-a");
    std::string bob = h.registerAccount("bob", "secret_1", "dev-b");
    ASSERT_EQ(h.post("messagemanager.php", mail("bob", "1"), alice).result(), "2");
    // A type 6 message is a gift without coins. It stays unread while the coin gift is collected
    // on its own, which leaves something for the bulk read further down.
    ASSERT_EQ(h.post("messagemanager.php", mail("bob", "6"), alice).result(), "2");
    // A coin gift needs level 5: give alice the experience through spins.
    for (int i = 0; i < 60 && h.record(alice)["user_grade"].asInt() < 5; ++i)
        h.post("gameprocess_.php",
               "winChip=0&spendChip=90&timesType=0&bonusNum=0&scatterNum=0&lineNum=9&bets=10&mapLevel=1&"
               "winMultipleTimes=0",
               alice);
    // The loop stops as soon as level 5 is reached and gives up after 60 spins, so a server that
    // grants no experience fails here instead of looping forever. Nine lines at 10 coins make the
    // stake of 90, at most 5400 coins in total.
    ASSERT_GE(h.record(alice)["user_grade"].asInt(), 5);
    ASSERT_EQ(h.post("messagemanager.php", mail("bob", "2", "250"), alice).result(), "2");

    // Counts unread messages of both kinds: one plain mail and two gifts.
    Json::Value count = listOf(h, bob, "MessageListType_Count");
    EXPECT_EQ(count["count"].asString(), "3");
    Json::Value normal = listOf(h, bob, "MessageListType_Normal");
    ASSERT_EQ(normal["MessageInfoDictArray"].size(), 1u);
    const Json::Value& m = normal["MessageInfoDictArray"][0];
    for (const char* key :
         {"message_id", "message_sender", "message_receiver", "message_subject", "message_content",
          "message_type", "message_sendtime", "message_giftnum", "message_isRead"})
        EXPECT_TRUE(m[key].isString()) << key;
    EXPECT_EQ(m["message_sender"].asString(), "alice");
    // The escaped ampersand and equals sign come back as plain characters, so the content was
    // decoded once and not cut at the separator.
    EXPECT_EQ(m["message_content"].asString(), "a&b=c");
    EXPECT_EQ(m["message_isRead"].asString(), "0");
    Json::Value gifts = listOf(h, bob, "MessageListType_Gift");
    ASSERT_EQ(gifts["MessageInfoDictArray"].size(), 2u);
    // Lists are newest first, so the coin gift, sent last, comes before the type 6 gift.
    const Json::Value& coinGift = gifts["MessageInfoDictArray"][0];
    EXPECT_EQ(coinGift["message_type"].asString(), "2");
    EXPECT_EQ(coinGift["message_giftnum"].asString(), "250");

    // Taken just before the gift is read, so the checks below measure the payment alone, whatever
    // bob started with.
    double before = coins(h.record(bob));
    std::string id = coinGift["message_id"].asString();
    auto read = h.post("messagemanager.php", "MessageOperator=UpdateMessageRead&message_id=" + id, bob);
    EXPECT_EQ(read.result(), "2");
    // Reading the message is what pays it, and the same reply already carries the new balance.
    EXPECT_DOUBLE_EQ(coins(read.json["userinfo"]), before + 250);
    // Collected once only.
    read = h.post("messagemanager.php", "MessageOperator=UpdateMessageRead&message_id=" + id, bob);
    EXPECT_DOUBLE_EQ(coins(read.json["userinfo"]), before + 250);
    // Someone else's message is not theirs to read or delete.
    EXPECT_EQ(
        h.post("messagemanager.php", "message_id=" + id + "&MessageOperator=DelMessage", alice).result(),
        "3");

    auto all = h.post("messagemanager.php",
                      "MessageOperator=SetAllMessageRead&MessageListType=MessageListType_Gift", bob);
    EXPECT_EQ(all.result(), "2");
    EXPECT_TRUE(all.json["userinfo"].isObject());
    // The plain mail is the one still unread. Listing it earlier did not mark it as read, and the
    // bulk read was limited to gifts.
    EXPECT_EQ(listOf(h, bob, "MessageListType_Count")["count"].asString(), "1");
    EXPECT_EQ(
        h.post("messagemanager.php", "MessageOperator=DeleteEmail&MessageListType=MessageListType_Gift", bob)
            .result(),
        "2");
    EXPECT_EQ(listOf(h, bob, "MessageListType_Gift")["MessageInfoDictArray"].size(), 0u);
    std::string mailId = normal["MessageInfoDictArray"][0]["message_id"].asString();
    // Deleting the gifts by kind left this mail in place, so it can still be deleted by its id.
    EXPECT_EQ(
        h.post("messagemanager.php", "message_id=" + mailId + "&MessageOperator=DelMessage", bob).result(),
        "2");
    EXPECT_EQ(listOf(h, bob, "MessageListType_Normal")["MessageInfoDictArray"].size(), 0u);
    EXPECT_EQ(listOf(h, bob, "Nonsense")["result"].asString(), "3");
    EXPECT_EQ(listOf(h, "", "MessageListType_Normal")["result"].asString(), "1");
}

// Guards the payment of gifts against two ways of going wrong: several reads of one gift at the
// same moment, and a read after the gift was deleted. The level for coin gifts is lowered to 1, so
// a new account can send them without spinning first.
TEST(Mail, AGiftPaysOnceEvenReadTwiceAtOnceAndNothingWhenDeletedUnread) {
    ServerTestHarness h([](slotserver::ServerConfig& c) {
        c.startCoins = 50000;
        c.coinGiftLevel = 1;
    });
    std::string alice = h.registerAccount("alice", "secret_1", "dev-a");
    std::string bob = h.registerAccount("bob", "secret_1", "dev-b");
    // The body's expenses claim 1 coin; a coin gift costs its amount, a tile the server's price.
    auto sent = h.post("messagemanager.php", mail("bob", "2", "500"), alice);
    ASSERT_EQ(sent.result(), "2");
    EXPECT_DOUBLE_EQ(coins(sent.json["userinfo"]), 50000 - 500);
    ASSERT_EQ(h.post("messagemanager.php", mail("bob", "6", "1"), alice).result(), "2");
    ASSERT_EQ(h.post("messagemanager.php", mail("bob", "2", "700"), alice).result(), "2");
    // The sender is charged when she sends, not when the gift is read: 50000 - 500 - 1000 - 700
    // leaves 47800 while all three gifts are still unread.
    EXPECT_DOUBLE_EQ(coins(h.record(alice)), 50000 - 500 - 1000 - 700);

    // Copied by value on purpose: the array lives inside the temporary that listOf returns, and a
    // reference to it would dangle after this statement.
    const Json::Value gifts = listOf(h, bob, "MessageListType_Gift")["MessageInfoDictArray"];
    ASSERT_EQ(gifts.size(), 3u);  // newest first: 700, the beer, 500
    const std::string coin700 = gifts[0]["message_id"].asString(),
                      coin500 = gifts[2]["message_id"].asString();
    double before = coins(h.record(bob));
    std::vector<std::thread> readers;
    // Four requests race for the same message. If checking and marking it as read were separate
    // steps, several could pay, up to 2000 coins instead of 500. Their replies are ignored because
    // the final balance decides.
    for (int i = 0; i < 4; ++i)
        readers.emplace_back([&] {
            h.post("messagemanager.php", "MessageOperator=UpdateMessageRead&message_id=" + coin500, bob);
        });
    // The threads use locals of this test by reference, and the balance is final only when all of
    // them are done, so the join must come before the check.
    for (auto& t : readers) t.join();
    EXPECT_DOUBLE_EQ(coins(h.record(bob)), before + 500);
    EXPECT_EQ(
        h.post("messagemanager.php", "message_id=" + coin700 + "&MessageOperator=DelMessage", bob).result(),
        "2");
    EXPECT_DOUBLE_EQ(
        coins(h.post("messagemanager.php", "MessageOperator=UpdateMessageRead&message_id=" + coin700, bob)
                  .json["userinfo"]),
        before + 500);
    // The bulk read must skip both the 500 that was already paid and the 700 that was deleted, and
    // the type 6 gift left over brings no coins.
    auto all = h.post("messagemanager.php",
                      "MessageOperator=SetAllMessageRead&MessageListType=MessageListType_Gift", bob);
    EXPECT_DOUBLE_EQ(coins(all.json["userinfo"]), before + 500);
}

// A friendship needs both sides: one player asks by mail type 5, the other accepts by naming the
// one who asked.
TEST(Friends, OnlyARequestMakesAFriendship) {
    ServerTestHarness h;
    std::string alice = h.registerAccount("alice", "secret_1", "dev-a");
    std::string bob = h.registerAccount("bob", "secret_1", "dev-b");
    const std::string accept = "operateType=addfriend&ReceiverUserName=alice&FriendShipFcp=5";
    // Bob accepts before alice has asked. Without this refusal anybody could add themselves to
    // another player's friends.
    EXPECT_EQ(h.post("friendmanager.php", accept, bob).result(), "3");
    ASSERT_EQ(h.post("messagemanager.php", mail("bob", "5"), alice).result(), "2");
    EXPECT_EQ(h.post("friendmanager.php", accept, bob).result(), "2");
    EXPECT_EQ(h.post("messagemanager.php", mail("bob", "5"), alice).result(), "3");  // already friends
    // Alice's list is read although bob accepted, which shows that one acceptance makes the
    // friendship for both.
    auto list = h.post("activeUser.php", "FromNumber=0&Count=50&UserListType=FriendsUser", alice).json;
    ASSERT_EQ(list["result"].asString(), "2");
    ASSERT_EQ(list["userInfoArray"].size(), 1u);
    const Json::Value& friendRecord = list["userInfoArray"][0];
    EXPECT_EQ(friendRecord["user_name"].asString(), "bob");
    for (const char* key : {"user_id", "user_signature", "user_name", "user_sex", "user_totalMoney",
                            "user_age", "user_address", "user_headPicName"})
        EXPECT_TRUE(friendRecord[key].isString()) << key;
    // The grade is a JSON number while the fields above are strings, and both kinds are part of
    // the reply's format.
    EXPECT_TRUE(friendRecord["user_grade"].isInt());
    EXPECT_EQ(h.post("friendmanager.php", "operateType=delfriend&ReceiverUserName=alice", bob).result(), "2");
    // Bob ended the friendship, and it is gone from alice's side too.
    EXPECT_EQ(h.post("activeUser.php", "FromNumber=0&Count=50&UserListType=FriendsUser", alice)
                  .json["userInfoArray"]
                  .size(),
              0u);
    EXPECT_EQ(h.post("friendmanager.php", "operateType=hug&ReceiverUserName=alice", bob).result(), "3");
}

TEST(PlayerLists, KindsPagesAndStatistics) {
    ServerTestHarness h;
    std::string alice = h.registerAccount("alice", "secret_1", "dev-a");
    h.registerAccount("bob", "secret_1", "dev-b");
    h.registerAccount("carol", "secret_1", "dev-c");
    h.post("gameprocess_.php",
           "winChip=20&spendChip=9&timesType=0&bonusNum=0&scatterNum=0&lineNum=9&bets=1&mapLevel=1&"
           "winMultipleTimes=0",
           alice);
    // A refused request carries no array, and a missing member has size 0, so the same size check
    // serves both outcomes. With three players the active list holds 2, since it leaves out the
    // one asking, while the leaderboard holds all 3. Starting at 1 skips one entry and leaves 1.
    struct Case {
        const char* body;
        const char* result;
        unsigned size;
    } cases[] = {
        {"FromNumber=0&Count=10&UserListType=ActiveUser", "2", 2},
        {"FromNumber=1&Count=10&UserListType=ActiveUser", "2", 1},
        {"FromNumber=0&Count=10&UserListType=LeaderboardUser", "2", 3},
        {"FromNumber=0&Count=2&UserListType=LeaderboardUser", "2", 2},
        {"FromNumber=0&Count=10&UserListType=FriendsUser", "2", 0},
        {"FromNumber=0&Count=10&UserListType=Everyone", "3", 0},
        {"FromNumber=x&Count=10&UserListType=ActiveUser", "3", 0},
    };
    for (const Case& c : cases) {
        auto r = h.post("activeUser.php", c.body, alice).json;
        EXPECT_EQ(r["result"].asString(), c.result) << c.body;
        EXPECT_EQ(r["userInfoArray"].size(), c.size) << c.body;
    }
    auto stats = h.post("achievement.php", "username=alice", alice).json;
    EXPECT_EQ(stats["spinNum"].asString(), "1");
    EXPECT_EQ(stats["totalWinTimes"].asString(), "1");
    EXPECT_EQ(stats["totalSpendMoney"].asString(), "9");
    EXPECT_EQ(stats["maxWinMoney"].asString(), "20");
    EXPECT_EQ(stats["totalWinMoney"].asString(), "20");
    // The spin counted for alice alone, and a player may look up another one's statistics.
    EXPECT_EQ(h.post("achievement.php", "username=bob", alice).json["spinNum"].asString(), "0");
    // Players whose sessions have expired are no longer active.
    h.advance(25 * 3600);
    // The jump of 25 hours also ended alice's session, so a new player has to ask. Dave is active
    // but is not listed to himself, which makes the expected size 0.
    std::string dave = h.registerAccount("dave", "secret_1", "dev-d");
    EXPECT_EQ(h.post("activeUser.php", "FromNumber=0&Count=10&UserListType=ActiveUser", dave)
                  .json["userInfoArray"]
                  .size(),
              0u);
}
