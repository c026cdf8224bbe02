// Player lists: what a reply replaces and how each entry becomes a record,
// including what a server may get wrong.
#include "support/SocialFixture.h"
#include "account/PlayerInfo.h"
#include "content/DownLoadPlayer.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"

namespace socialtest {
namespace {

using testsupport::ScriptedServer;

// Counts the two callbacks and keeps the arguments of the latest finished one. It stores the size
// of the array and not the pointer, so the checks made after a download do not depend on how long
// the array lives.
class Listener : public DownLoadPlayerDelegate {
  public:
    void calledWhenDownloadPlayerInfoFinished(engine::Array* players, bool friendMode) override {
        ++finished;
        // A null array is recorded as 0, the same as an empty one.
        count = players ? players->count() : 0;
        lastFriendMode = friendMode;
    }
    void calledWhenDownloadPlayerInfoFiled() override { ++failed; }
    int finished = 0, failed = 0;
    size_t count = 0;
    bool lastFriendMode = false;
};

// Builds the JSON text of one player. The grade is pasted in without quotes, so the caller picks
// its JSON type: 25 becomes a number and "\"4\"" becomes the string "4". The other values are
// quoted but not escaped, so a quote or backslash in an id or name would break the JSON.
std::string entry(const std::string& id, const std::string& name, const std::string& head = "user_headpic-12.png",
                  const std::string& grade = "25") {
    return "{\"user_id\":\"" + id + "\",\"user_signature\":\"sig " + id + "\",\"user_name\":\"" + name +
           "\",\"user_sex\":\"1\",\"user_totalMoney\":\"1234.50\",\"user_age\":\"31\",\"user_address\":\"Oslo\","
           "\"user_headPicName\":\"" + head + "\",\"user_grade\":" + grade + "}";
}
// Wraps finished entries into a reply body. With result "2" the tests expect the list to be taken
// over; with "1" they expect the switch to the login scene.
std::string reply(const std::vector<std::string>& entries, const std::string& result = "2") {
    std::string list;
    // The comma goes in front of an entry once the list has text, so two entries give "{..},{..}"
    // and no entries give "[]".
    for (const auto& e : entries) list += (list.empty() ? "" : ",") + e;
    return "{\"result\":\"" + result + "\",\"userInfoArray\":[" + list + "]}";
}

class DownLoadPlayerTest : public SocialFixture {
  protected:
    // Puts one empty record into the shown list before each test. That makes the outcomes
    // distinguishable by count: 1 means the list was left alone, while an empty reply that
    // replaces it gives 0.
    void SetUp() override {
        SocialFixture::SetUp();
        h_.run(engine::Scene::create());
        me()->getPlayerList()->addObject(engine::Dictionary::create());
    }
    // The cast gives null when the element is not a Dictionary. Callers use the result directly,
    // so they check the size of the list or rely on a known reply first.
    engine::Dictionary* shown(size_t i) const {
        return dynamic_cast<engine::Dictionary*>(me()->getPlayerList()->objectAtIndex(i));
    }
    // One download of `kind` answered with `body`.
    void download(const std::string& kind, bool friendMode, ScriptedServer::Reply answer, Listener& listener) {
        // The answer is registered before the request starts. The listener is handed over by
        // address and has to stay alive until settle() returns, which is why the callers own it.
        scripted_.on(DownLoadPlayer::kPath, answer);
        engine::RefPtr<DownLoadPlayer> d = DownLoadPlayer::create();
        d->initDownLoadPlayer(&listener, friendMode);
        d->startDownLoadPlayer(0, 10, kind, "UserListType");
        // A failing ASSERT here leaves this helper and not the calling test, so the caller's
        // checks still run and report as well.
        ASSERT_TRUE(settle());
    }
};

// The friend download runs first and leaves two friends behind. The loop afterwards depends on
// that state: the friend list must still hold 2 after the other kinds have cut the shown list to
// 1.
TEST_F(DownLoadPlayerTest, AFriendReplyReplacesBothListsAndTheOthersOnlyTheShownOne) {
    Listener l;
    download("FriendsUser", true, ScriptedServer::reply(200, reply({entry("7", "ann"), entry("8", "bob")})), l);
    // back() picks the latest request, which matters in the loop below, where earlier bodies for
    // the same path are already recorded.
    EXPECT_EQ("FromNumber=0&Count=10&UserListType=FriendsUser", bodiesFor(DownLoadPlayer::kPath).back());
    EXPECT_TRUE(h_.logContains("FromNumber=0&Count=10&UserListType=FriendsUser"));
    EXPECT_EQ(1, l.finished);
    EXPECT_TRUE(l.lastFriendMode);
    ASSERT_EQ(2u, me()->getFriendList()->count());  // the placeholder "sssss" is gone
    EXPECT_EQ(2u, me()->getPlayerList()->count());

    for (const char* kind : {"ActiveUser", "LeaderboardUser"}) {
        Listener other;
        download(kind, false, ScriptedServer::reply(200, reply({entry("9", "cy")})), other);
        EXPECT_EQ(std::string("FromNumber=0&Count=10&UserListType=") + kind, bodiesFor(DownLoadPlayer::kPath).back());
        EXPECT_FALSE(other.lastFriendMode);
        EXPECT_EQ(2u, me()->getFriendList()->count()) << kind;
        ASSERT_EQ(1u, me()->getPlayerList()->count()) << kind;
        EXPECT_EQ("cy", shown(0)->textForKey("user_name"));
    }
}

// Every value must come out as text, whatever JSON type it had. The cases also cover the two
// fields that are corrected on the way in, the avatar name and the grade.
TEST_F(DownLoadPlayerTest, EachEntryBecomesARecordOfTexts) {
    Listener l;
    // The four entries differ in avatar and grade: a one-digit avatar number, a grade sent in
    // quotes, an empty avatar with a fractional grade, and avatar 31, one past the last of the
    // thirty names.
    download("ActiveUser", false,
             ScriptedServer::reply(200, reply({entry("7", "ann", "user_headpic-7.png", "25"),
                                               entry("8", "bob", "user_headpic-30.png", "\"4\""),
                                               entry("9", "cy", "", "3.5"), entry("10", "dee", "user_headpic-31.png")})),
             l);
    ASSERT_EQ(4u, me()->getPlayerList()->count());
    engine::Dictionary* ann = shown(0);
    EXPECT_EQ("7", ann->textForKey("user_id"));
    EXPECT_EQ("sig 7", ann->textForKey("user_signature"));
    // The amount keeps its trailing zero because it stays the text that was sent. Passing it
    // through a number could turn "1234.50" into "1234.5".
    EXPECT_EQ("1234.50", ann->textForKey("user_totalMoney"));
    EXPECT_EQ("31", ann->textForKey("user_age"));
    EXPECT_EQ("Oslo", ann->textForKey("user_address"));
    EXPECT_EQ("1", ann->textForKey("user_sex"));
    EXPECT_EQ("25", ann->textForKey("user_grade"));
    // A one-digit avatar number is not one of the thirty names: a valid one is drawn.
    EXPECT_NE("user_headpic-7.png", ann->textForKey("user_headPicName"));
    EXPECT_TRUE(PlayerInfo::isValidHeadPicName(ann->textForKey("user_headPicName")));
    EXPECT_EQ("user_headpic-30.png", shown(1)->textForKey("user_headPicName"));
    EXPECT_EQ("4", shown(1)->textForKey("user_grade"));
    // A fractional grade is neither rounded nor truncated: 3.5 reads as "0", not as "3" or "4".
    EXPECT_EQ("0", shown(2)->textForKey("user_grade"));
    // The empty name and number 31 are both replaced. Which valid name is drawn is not fixed, so
    // only its validity can be checked.
    for (size_t i : {2u, 3u}) EXPECT_TRUE(PlayerInfo::isValidHeadPicName(shown(i)->textForKey("user_headPicName")));
}

// In each case exactly one of the two callbacks must arrive, once. An unusable reply counts as
// failed and leaves the seeded record in place, while a JSON object with an unusable list counts
// as finished and empties the shown list.
TEST_F(DownLoadPlayerTest, BadRepliesNeitherCrashNorLeaveTheListUserWaiting) {
    std::vector<std::string> many;
    // 300 entries go out and 50 are expected in the shown list, so the surplus is dropped without
    // failing the whole reply.
    for (int i = 0; i < 300; ++i) many.push_back(entry(std::to_string(i), "p" + std::to_string(i)));
    const std::string longName(5000, 'n');
    struct Case {
        const char* name;
        ScriptedServer::Reply answer;
        int finished, failed;
        size_t shownAfter;  // the shown list starts with one record
    } cases[] = {
        {"not json", ScriptedServer::reply(200, "<html>busy</html>", "text/html"), 0, 1, 1},
        {"json, not an object", ScriptedServer::reply(200, "[1,2]"), 0, 1, 1},
        {"status 500", ScriptedServer::reply(500, reply({entry("1", "a")})), 0, 1, 1},
        {"empty list", ScriptedServer::reply(200, reply({})), 1, 0, 0},
        {"no list", ScriptedServer::reply(200, "{\"result\":\"2\"}"), 1, 0, 0},
        {"list of the wrong type", ScriptedServer::reply(200, "{\"result\":\"2\",\"userInfoArray\":{\"a\":1}}"), 1, 0,
         0},
        {"entries of the wrong kind and type",
         ScriptedServer::reply(200, "{\"result\":\"2\",\"userInfoArray\":[3,\"x\",null,{\"user_id\":12,"
                                    "\"user_name\":[1],\"user_grade\":\"high\",\"user_sex\":true}]}"),
         1, 0, 1},
        {"hundreds of entries", ScriptedServer::reply(200, reply(many)), 1, 0, 50},
        {"a name far over any limit", ScriptedServer::reply(200, reply({entry("1", longName)})), 1, 0, 1},
    };
    for (const auto& c : cases) {
        // Back to one seeded record, because the case before may have left 0, 1 or 50. Without
        // this the shownAfter values would depend on the order of the rows.
        me()->getPlayerList()->removeAllObjects();
        me()->getPlayerList()->addObject(engine::Dictionary::create());
        Listener l;
        download("ActiveUser", false, c.answer, l);
        EXPECT_EQ(c.finished, l.finished) << c.name;
        EXPECT_EQ(c.failed, l.failed) << c.name;
        EXPECT_EQ(c.shownAfter, me()->getPlayerList()->count()) << c.name;
    }
    // The wrongly typed entry: a numeric id still reads as its digits, the rest as empty or 0.
    Listener l;
    // This is the object from the mixed list above, sent alone. There the numbers, strings and
    // nulls around it were skipped, which left a count of 1; here its fields are looked at.
    download("ActiveUser", false,
             ScriptedServer::reply(200, "{\"result\":\"2\",\"userInfoArray\":[{\"user_id\":12,\"user_name\":[1],"
                                        "\"user_grade\":\"high\"}]}"),
             l);
    EXPECT_EQ("12", shown(0)->textForKey("user_id"));
    EXPECT_EQ("", shown(0)->textForKey("user_name"));
    EXPECT_EQ("0", shown(0)->textForKey("user_grade"));
    // A long text is cut to the bound and stays valid UTF-8.
    download("ActiveUser", false, ScriptedServer::reply(200, reply({entry("1", std::string(255, 'a') + "ü")})), l);
    // The name sent is 255 letters plus a two-byte "ü", 257 bytes in all. The "ü" has to go as a
    // whole, since keeping just its first byte would leave broken UTF-8.
    EXPECT_EQ(std::string(255, 'a'), shown(0)->textForKey("user_name"));
}

// Two ways in which a well-formed reply must not reach the listener: the server reports result
// "1", or the download was given up before the reply came.
TEST_F(DownLoadPlayerTest, AnExpiredSessionGoesToTheLoginSceneAndALateReplyReachesNobody) {
    Listener l;
    download("FriendsUser", true, ScriptedServer::reply(200, reply({entry("1", "a")}, "1")), l);
    EXPECT_EQ(1, loginSwitches_);
    EXPECT_EQ(0, l.finished);

    // The answer is now an ordinary one with result "2", so the silence checked below comes from
    // deleteDownLoadObj() and not from the content of the reply.
    scripted_.on(DownLoadPlayer::kPath, ScriptedServer::reply(200, reply({entry("1", "a")})));
    Listener gone;
    engine::RefPtr<DownLoadPlayer> d = DownLoadPlayer::create();
    d->initDownLoadPlayer(&gone, false);
    d->startDownLoadPlayer(0, 10, "ActiveUser", "UserListType");
    d->deleteDownLoadObj();
    // Drops the test's own reference while the request is still under way. settle() then gives the
    // reply time to arrive, with the listener still in scope.
    d = nullptr;
    ASSERT_TRUE(settle());
    EXPECT_EQ(0, gone.finished);
    EXPECT_EQ(1u, me()->getPlayerList()->count());
}

// The object collects entries across requests until initDownLoadPlayer() is called again. A caller
// that reuses it for a fresh list has to run init before each start.
TEST_F(DownLoadPlayerTest, WithoutANewInitASecondReplyAppendsToTheResult) {
    Listener l;
    scripted_.on(DownLoadPlayer::kPath, ScriptedServer::reply(200, reply({entry("1", "a"), entry("2", "b")})));
    engine::RefPtr<DownLoadPlayer> d = DownLoadPlayer::create();
    d->initDownLoadPlayer(&l, false);
    d->startDownLoadPlayer(0, 10, "ActiveUser", "UserListType");
    ASSERT_TRUE(settle());
    d->startDownLoadPlayer(0, 10, "ActiveUser", "UserListType");
    ASSERT_TRUE(settle());
    // Two replies of two entries add up to 2 + 2 = 4 in the array given to the listener. The shown
    // list is replaced by the latest reply and stays at 2.
    EXPECT_EQ(4u, l.count);
    EXPECT_EQ(2u, me()->getPlayerList()->count());
    // The new init empties the collected result, so the third reply is counted from zero and gives
    // 2 instead of 6.
    d->initDownLoadPlayer(&l, false);
    d->startDownLoadPlayer(0, 10, "ActiveUser", "UserListType");
    ASSERT_TRUE(settle());
    EXPECT_EQ(2u, l.count);
}

}  // namespace
}  // namespace socialtest
