// The social hub on a headless lobby: tabs, strip, blocking, through taps.
#include "support/SocialFixture.h"
#include "account/PlayerInfo.h"
#include "content/DownLoadPlayer.h"
#include "engine/2d/Label.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/ui/ScrollView.h"

namespace socialtest {
namespace {

using testsupport::ScriptedServer;

// Builds a list reply with n players whose ids run from `from`. For example, entries(200, 2) holds
// p200 and p201, so a name on the strip tells which list it came from and at which position. With
// n of 0 the array is empty.
std::string entries(int from, int n) {
    std::string list;
    for (int i = from; i < from + n; ++i)
        list += std::string(list.empty() ? "" : ",") + "{\"user_id\":\"" + std::to_string(i) +
                "\",\"user_name\":\"p" + std::to_string(i) +
                "\",\"user_headPicName\":\"user_headpic-03.png\",\"user_grade\":2}";
    return "{\"result\":\"2\",\"userInfoArray\":[" + list + "]}";
}

// The list kind of each player-list request the scripted server saw.
std::vector<std::string> kinds(const std::vector<std::string>& bodies) {
    std::vector<std::string> out;
    // Takes what follows the last equals sign, so it relies on the list kind being the last field:
    // a body ending in UserListType=ActiveUser gives ActiveUser.
    for (const auto& b : bodies) out.push_back(b.substr(b.rfind('=') + 1));
    return out;
}

class UserNetWorkTest : public SocialFixture {
  protected:
    // A scripted server whose three lists differ: friends from id 100, active from 200, leaderboard from 300.
    void scriptLists(int friends = 2, int active = 10, int leaders = 3) {
        // The counts are captured by value because the handler runs after scriptLists has
        // returned. A body that names neither friends nor active players gets the leaderboard.
        scripted_.on(DownLoadPlayer::kPath, [=](const ScriptedServer::Seen& seen) {
            if (seen.body.find("FriendsUser") != std::string::npos) return ScriptedServer::reply(200, entries(100, friends));
            if (seen.body.find("ActiveUser") != std::string::npos) return ScriptedServer::reply(200, entries(200, active));
            return ScriptedServer::reply(200, entries(300, leaders));
        });
        scripted_.on("/kestrel/SlotMachine/messagelist.php",
                     ScriptedServer::reply(200, "{\"result\":\"2\",\"count\":\"3\",\"MessageInfoDictArray\":[]}"));
    }
    void startHub(const std::string& type = "1") {
        // The account data goes in before the lobby opens, because the set of tab buttons depends
        // on it: type 2 is the guest, who gets no friends button.
        ASSERT_TRUE(data_->setPlayerInfoPropertyWithJsonArray(userinfo("marina", type)));
        openLobby();
        hub_->startDownLoadMessage(true);
        ASSERT_TRUE(settle());
    }
    engine::MenuItem* button(int tag) { return hub_->tabButton(tag); }
    std::vector<bool> enabled() {
        std::vector<bool> out;
        // A missing button counts as disabled, so for a guest the first value is false whatever
        // the state of the hub.
        for (int tag : {1, 2, 3, 4}) out.push_back(button(tag) && button(tag)->isEnabled());
        return out;
    }
    engine::Label* mailCount() { return dynamic_cast<engine::Label*>(lobby_->host->getChildByTag(1009)); }
};

TEST_F(UserNetWorkTest, TheFirstMailLoadOpensPlayersAfterTheFriendListAndTellsTheLobby) {
    scriptLists();
    startHub();
    EXPECT_EQ("3", mailCount()->getString());
    // The order matters as much as the set: the friends are fetched first, and the active players
    // after them fill the strip.
    EXPECT_EQ((std::vector<std::string>{"FriendsUser", "ActiveUser"}), kinds(bodiesFor(DownLoadPlayer::kPath)));
    EXPECT_EQ(1, lobby_->finished);
    EXPECT_TRUE(hub_->isCurrent(UserNetWork::Tab::Players));
    // The one disabled button marks the current tab, here the third, Players.
    EXPECT_EQ((std::vector<bool>{true, true, false, true}), enabled());
    // The strip shows the active players; the friend list holds the friends.
    EXPECT_EQ("p200", stripName(0));
    EXPECT_EQ(2u, me()->getFriendList()->count());
    // Ten records: 24 + 10 × 50.
    EXPECT_FLOAT_EQ(524, hub_->getStrip()->getScrollView()->getContentSize().width);

    // The Players tab a second time asks only for the active players.
    tapNode(button(2));
    ASSERT_TRUE(settle());
    tapNode(button(3));
    ASSERT_TRUE(settle());
    EXPECT_EQ((std::vector<std::string>{"FriendsUser", "ActiveUser", "LeaderboardUser", "ActiveUser"}),
              kinds(bodiesFor(DownLoadPlayer::kPath)));
    // Two more lists were loaded, yet the lobby's count rises by just one.
    EXPECT_EQ(2, lobby_->finished);
}

TEST_F(UserNetWorkTest, ATapOnATabShowsItsListAndMarksItCurrent) {
    scriptLists();
    startHub();
    tapNode(button(1));
    ASSERT_TRUE(settle());
    EXPECT_TRUE(hub_->isCurrent(UserNetWork::Tab::Friends));
    EXPECT_EQ((std::vector<bool>{false, true, true, true}), enabled());
    EXPECT_EQ("p100", stripName(0));
    // The children tagged 567 and 568 go with the first and second tab: each must be there while
    // its tab is current and gone after the switch.
    EXPECT_TRUE(hub_->getChildByTag(567));
    EXPECT_FALSE(hub_->getChildByTag(569));
    tapNode(button(2));
    ASSERT_TRUE(settle());
    EXPECT_EQ("p300", stripName(0));
    EXPECT_TRUE(hub_->getChildByTag(568));
    EXPECT_FALSE(hub_->getChildByTag(567));
    EXPECT_EQ((std::vector<bool>{true, false, true, true}), enabled());
}

TEST_F(UserNetWorkTest, AGuestHasNoFriendsButtonAndTheOthersMoveLeft) {
    scriptLists();
    startHub("2");
    EXPECT_FALSE(button(1));
    EXPECT_FLOAT_EQ(105, button(2)->getPosition().x);
    EXPECT_FLOAT_EQ(205, button(3)->getPosition().x);
    EXPECT_FLOAT_EQ(385, button(4)->getPosition().x);
    // Unblocking must not simply enable all the buttons. The current tab, Players, has to come
    // back disabled, and the missing friends button still reads as false.
    hub_->blockInterface();
    EXPECT_EQ((std::vector<bool>{false, false, false, false}), enabled());
    hub_->UnblockInterface();
    EXPECT_EQ((std::vector<bool>{false, true, false, true}), enabled());
    EXPECT_EQ("Guest", dynamic_cast<engine::Label*>(lobby_->host->getChildByTag(1007))->getString());
}

TEST_F(UserNetWorkTest, AFailedDownloadKeepsTheStripAndFreesTheScreen) {
    scriptLists();
    startHub();
    // Two kinds of failure: an error status, and a 200 whose body is a web page and not JSON.
    for (auto answer : {ScriptedServer::reply(500, "no"), ScriptedServer::reply(200, "<html/>", "text/html")}) {
        scripted_.on(DownLoadPlayer::kPath, answer);
        tapNode(button(2));
        ASSERT_TRUE(settle());
        // The leaderboard was asked for, but the active players loaded at the start are still on
        // the strip.
        EXPECT_EQ("p200", stripName(0));
        EXPECT_FALSE(harness::Harness::find(hub_.get(), {568, 3})) << "the waiting view is gone";
        EXPECT_TRUE(button(3)->isEnabled());
        // The scripted answer fails for all list kinds, so this load fails as well. It makes
        // Players current again, which leaves button 2 enabled for the next round.
        tapNode(button(3));
        ASSERT_TRUE(settle());
    }
}

TEST_F(UserNetWorkTest, AvatarThreeOpensTheFourthRecordAndThePanelDimsOnce) {
    scriptLists();
    startHub();
    // Positions count from 0 and the active ids from 200, so position 3 is p203.
    tapNode(avatar(3));
    ASSERT_TRUE(hub_->getChildByTag(1511));
    auto* name = dynamic_cast<engine::Label*>(harness::Harness::find(lobby_->host, {1011, 1013}));
    ASSERT_TRUE(name);
    EXPECT_EQ("p203", name->getString());
    EXPECT_EQ((std::vector<bool>{true}), lobby_->hiddenCalls);
    EXPECT_TRUE(lobby_->host->getChildByTag(10007));
    EXPECT_FALSE(hub_->getStrip()->getScrollView()->isVisible());
    EXPECT_EQ((std::vector<bool>{false, false, false, false}), enabled());
    // Blocking again while already blocked must not reach the lobby a second time, so the number
    // of recorded calls stays at one.
    hub_->blockInterface();
    EXPECT_EQ(1u, lobby_->hiddenCalls.size());

    tapNode(harness::Harness::find(lobby_->host, {1011, 1029, 1025}));  // close
    EXPECT_FALSE(hub_->getChildByTag(1511));
    EXPECT_FALSE(lobby_->host->getChildByTag(10007));
    EXPECT_EQ((std::vector<bool>{true, false}), lobby_->hiddenCalls);
    EXPECT_TRUE(hub_->getStrip()->getScrollView()->isVisible());
    // Closing restores the state before the tap: the lobby is shown again, the strip is visible,
    // and Players alone is disabled as the current tab.
    EXPECT_EQ((std::vector<bool>{true, true, false, true}), enabled());
}

}  // namespace
}  // namespace socialtest
