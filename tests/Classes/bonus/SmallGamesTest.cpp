/*
 * Plays the six-box bonus game on a slot screen against a scripted server and checks both what the
 * player sees and what is sent. A box file and a server answer are put in place first; then open()
 * enters machine 1, fixes lines, bet and draws, and starts the game. Taps open boxes until an
 * empty one ends the game, the win goes out as a credit request, and the end panel or a refusal
 * leads back to the reels. The server keeps its requests across the cases of a loop, so a looping
 * test counts from where its case began.
 */
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BonusFixture.h"
#include "bonus/SmallGames.h"
#include "engine/2d/Label.h"
#include "screen/SmallGameMessageTip.h"
#include "support/ScriptedServer.h"

namespace {

using testsupport::ScriptedServer;

const char* const kUpdatePath = "/kestrel/SlotMachine/updateuserinfo_.php";

// The money is passed as text because it is quoted in the answer. In these tests result "2" is an
// accepted update and "4" a refused one, and both carry a balance.
std::string record(const std::string& result, const std::string& money) {
    return "{\"result\":\"" + result + "\",\"userinfo\":{\"user_name\":\"ann\",\"user_totalMoney\":\"" + money +
           "\",\"user_grade\":3}}";
}

// A Box.plist of the given entries (key, Box_position, Box_rect[, Box_sgPost]); every entry has an image.
std::string boxFile(const std::vector<std::vector<std::string>>& entries) {
    // Each entry needs at least three strings, since the first three are indexed without a check;
    // only the fourth is optional.
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>";
    for (const auto& e : entries) {
        text += "<key>" + e[0] + "</key><dict><key>Box_normal</key><string>BOX-01-01.png</string>";
        // An empty position or rectangle leaves the whole key out, which is how a test makes an
        // incomplete entry.
        if (!e[1].empty()) text += "<key>Box_position</key><string>" + e[1] + "</string>";
        if (!e[2].empty()) text += "<key>Box_rect</key><string>" + e[2] + "</string>";
        // The light place is written even when it is empty, so a box without one has the key with
        // an empty string and not a missing key.
        text += "<key>Box_sgPost</key><string>" + (e.size() > 3 ? e[3] : std::string()) + "</string></dict>";
    }
    return text + "</dict></plist>\n";
}

// Machine 1's six boxes, each with an idle-light place when `lights` names one.
std::string gridWithLights(const std::vector<std::string>& lights) {
    // Top row first, then the bottom row, each from left to right. The same pair serves as the
    // box's position and as its rectangle's origin.
    const char* at[6] = {"{212,430}", "{452,430}", "{692,430}", "{212,200}", "{452,200}", "{692,200}"};
    std::vector<std::vector<std::string>> entries;
    for (int i = 0; i < 6; ++i) {
        std::string p = at[i];
        std::string rect = "{" + p + ",{120,140}}";
        // The keys run from a to f, so file order and sorted order agree and box n is entry n.
        // `lights` must hold six strings, empty ones included.
        entries.push_back({std::string(1, char('a' + i)), p, rect, lights[static_cast<size_t>(i)]});
    }
    return boxFile(entries);
}

// Holds the scripted server and the screen that the running game lies over. Boxes are numbered
// from 1 here, as in the game's own calls.
class SmallGamesTest : public BonusFixture {
  protected:
    void SetUp() override {
        BonusFixture::SetUp();
        useServer(server_.url());
        signIn("\"user_name\":\"ann\",\"user_totalMoney\":\"1000\",\"user_grade\":3");
        // The default answer accepts a credit and reports 7250. A test that needs another outcome
        // registers its own answer for the same path.
        server_.on(kUpdatePath, ScriptedServer::reply(200, record("2", "7250")));
    }

    // Opens the game over machine 1 with 25 lines at `bet` and the deck the draws give.
    SmallGames* open(int symbols, std::vector<uint32_t> draws, float bet = 10.0f) {
        // Each call enters the machine anew, so a loop's cases do not share a screen.
        game_ = enterMachine(1);
        // ASSERT_NE needs a function that returns void, so a failure is recorded here and null is
        // returned; the caller has to assert on the result.
        EXPECT_NE(game_, nullptr);
        if (!game_) return nullptr;
        ui_ = game_->getUIController();
        ui_->getInputData()->setLines(25);
        ui_->getInputData()->setBets(bet);
        // The reels' buttons are switched off before the game starts, so that a test can tell
        // whether leaving the game switches them on again.
        ui_->disabeUIBTN(true);
        // Set only after the machine has been entered, so that the sequence starts with what the
        // game itself draws.
        useDraws(std::move(draws));
        SmallGames* g = SmallGames::create();
        game_->addChild(g, 10, GameInfo::TagSmallGames);
        // The node already hangs under the slot screen when it is set up. `symbols` selects the
        // prize set: box 1 of the prizes-first deal is worth 2 with three symbols and 10 with
        // four.
        g->init(game_, symbols);
        h_.frames(1);
        return g;
    }

    // Machine 1's files are found in the writable folder first.
    void replaceBoxes(const std::string& text) { std::ofstream(h_.dataDir() + "Box.plist") << text; }

    void tapBox(SmallGames* g, int box) {
        // The rectangle is asked from the game and not computed from the file, so the helper also
        // works when the box file is broken.
        engine::Rect r = g->getBoxRect(box);
        h_.tap(r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2);
    }

    // Runs the game's animations and the credit until the end panel shows (or `limit` passes).
    bool untilEndPanel(SmallGames* g) {
        // Not for a refused credit: that game leaves without an end panel.
        return runUntil([g] { return g->getEndPanel() != nullptr; });
    }

    // Bodies in the order the server saw them. A request that only asks for the balance has an
    // empty body and is counted too.
    std::vector<std::string> updateBodies() const {
        std::vector<std::string> bodies;
        for (const auto& seen : server_.seen())
            if (seen.path == kUpdatePath) bodies.push_back(seen.body);
        return bodies;
    }

    // Presses the end panel's back button and waits for the game to leave.
    void leaveThroughEndPanel(SmallGames* g) {
        engine::Node* background = g->getEndPanel()->getChildByTag(SmallGameMessageTip::kBackgroundTag);
        // A failed ASSERT in this helper ends only the helper; the calling test goes on to its
        // next check.
        ASSERT_NE(background, nullptr);
        engine::Node* menu = background->getChildByTag(SmallGameMessageTip::kMenuTag);
        ASSERT_NE(menu, nullptr);
        tapNode(menu->getChildByTag(SmallGameMessageTip::kBackTag));
        // Gives the game time to go; the callers check right afterwards that the reels' buttons
        // are back on.
        h_.step(0.6f);
    }

    ScriptedServer server_;
    // Borrowed pointers: null until a machine is entered, replaced by the next entry and never
    // deleted here.
    GameInfo* game_ = nullptr;
    UserInterfaceController* ui_ = nullptr;
};

// Draws 2, 2, 2, 2, 0, 0 deal "1", "2", "3", "4", "0", "0": the prizes lie in boxes 1 to 4.
const std::vector<uint32_t> kPrizesFirst = {2, 2, 2, 2, 0, 0};
// Draws of 0 deal "0", "0", "1", "2", "3", "4".
const std::vector<uint32_t> kEmptyFirst = {0};

TEST_F(SmallGamesTest, PrizesAddUpAndTheWinIsCreditedThenShown) {
    // One whole game: `total` is the sum of the opened multiples, `body` the one credit request
    // and `shown` the amount on the end panel.
    struct Case {
        int symbols;
        std::vector<uint32_t> draws;
        std::vector<int> boxes;  // opened in this order; the last is empty
        int total;
        std::string body, shown;
    };
    // The credit is total x lines x bet: 14 x 25 x 10 = 3500. The third case opens the prizes in
    // reverse and ends on the other empty box, so neither the order nor the choice of empty box
    // may matter. A win of 0 is still sent, as 0.000000.
    const std::vector<Case> cases = {
        {3, kEmptyFirst, {1}, 0, "user_totalMoney=0.000000", "0.00"},
        {3, kPrizesFirst, {1, 2, 3, 4, 5}, 14, "user_totalMoney=3500.000000", "3500.00"},
        {4, kPrizesFirst, {4, 3, 2, 1, 6}, 80, "user_totalMoney=20000.000000", "20000.00"},
        {5, kPrizesFirst, {1, 2, 3, 4, 5}, 1000, "user_totalMoney=250000.000000", "250000.00"},
        // 10 + 15 at a total bet of 250.
        {4, kPrizesFirst, {1, 2, 6}, 25, "user_totalMoney=6250.000000", "6250.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        // Earlier cases have left their requests in the server, so this case's single credit is
        // measured against this count.
        const size_t before = updateBodies().size();
        SmallGames* g = open(c.symbols, c.draws);
        ASSERT_NE(g, nullptr);
        for (int box : c.boxes) {
            tapBox(g, box);
            EXPECT_TRUE(g->isOpened(box));
        }
        EXPECT_EQ(c.total, g->getTotalMultiple());
        EXPECT_TRUE(g->isOver());
        ASSERT_TRUE(untilEndPanel(g));
        // The total label shows the multiple (14), while the end panel shows the coins (3500.00).
        EXPECT_EQ(std::to_string(c.total), g->getTotalLabel()->getString());
        ASSERT_EQ(before + 1, updateBodies().size());
        EXPECT_EQ(c.body, updateBodies().back());
        // The end panel shows the amount; the balance shown is the server's.
        engine::Node* background = g->getEndPanel()->getChildByTag(SmallGameMessageTip::kBackgroundTag);
        std::vector<std::string> texts;
        for (engine::Node* child : background->getChildren())
            if (auto* label = dynamic_cast<engine::Label*>(child)) texts.push_back(label->getString());
        // Comparing the whole list also requires the amount to be the only label directly on the
        // background.
        EXPECT_EQ(std::vector<std::string>{c.shown}, texts);
        // In the first case a win of 0 on 1000 would leave 1000 if added up locally, so 7250 can
        // only come from the answer.
        EXPECT_FLOAT_EQ(7250.0f, ui_->getShownMoney());
        // Once the credit is answered the game must no longer be registered for player changes, as
        // it is about to be removed.
        EXPECT_EQ(nullptr, player_->getPlayerChangeDelegate());

        // The reels stay locked while the end panel is up; only leaving through it unlocks them.
        EXPECT_FALSE(disabledButtons(ui_).empty());
        leaveThroughEndPanel(g);
        EXPECT_EQ(nullptr, game_->getChildByTag(GameInfo::TagSmallGames));
        EXPECT_EQ(std::vector<std::string>{}, disabledButtons(ui_));
    }
}

TEST_F(SmallGamesTest, ATouchActsOnTheFirstBoxHoldingItAndNothingAfterTheEnd) {
    // Box 2's area lies over box 1's right half; box 6 sits alone.
    replaceBoxes(boxFile({{"a", "{212,430}", "{{212,430},{120,140}}"},
                          {"b", "{272,430}", "{{272,430},{120,140}}"},
                          {"c", "{692,430}", "{{692,430},{120,140}}"},
                          {"d", "{212,200}", "{{212,200},{120,140}}"},
                          {"e", "{452,200}", "{{452,200},{120,140}}"},
                          {"f", "{692,200}", "{{692,200},{120,140}}"}}));
    SmallGames* g = open(3, kPrizesFirst);
    ASSERT_NE(g, nullptr);
    // Box 2 starts 60 layout units to the right of box 1, which is 120 wide, so a point just
    // inside box 2's corner lies in both.
    const engine::Rect second = g->getBoxRect(2);
    const engine::Point overlap(second.origin.x + 5, second.origin.y + 5);
    h_.tap(overlap);
    EXPECT_TRUE(g->isOpened(1));
    EXPECT_FALSE(g->isOpened(2));
    // Box 1 is open now: the same place opens nothing, not even box 2 under it.
    h_.tap(overlap);
    EXPECT_FALSE(g->isOpened(2));
    // 2 is box 1's prize alone; a second opening of either box would have raised it.
    EXPECT_EQ(2, g->getTotalMultiple());

    tapBox(g, 5);  // empty
    EXPECT_TRUE(g->isOver());
    // In this deal box 3 holds a prize and box 6 is empty, so both kinds are tried after the end.
    tapBox(g, 3);
    tapBox(g, 6);
    EXPECT_FALSE(g->isOpened(3));
    EXPECT_FALSE(g->isOpened(6));
    EXPECT_EQ(2, g->getTotalMultiple());
}

// A credit adds money, so sending it blindly again could pay twice. The game first sends an empty
// body to read the balance and repeats the credit only if the win is not in it.
TEST_F(SmallGamesTest, ALostAnswerIsCheckedBeforeTheCreditIsSentAgain) {
    // The first request fails in transfer; the server had (or had not) applied
    // it. A win of 2 x 250 on a balance of 1000.
    struct Case {
        bool appliedBeforeTheFailure;
        std::vector<std::string> bodies;
    };
    // Multiple 2 x 25 lines x bet 10 = 500.
    const std::string credit = "user_totalMoney=500.000000";
    // Not applied: the check answers 1000, so the credit goes out a second time. Applied: the
    // check answers 1500 and nothing more is sent.
    for (const Case& c : {Case{false, {credit, "", credit}}, Case{true, {credit, ""}}}) {
        SCOPED_TRACE(c.appliedBeforeTheFailure);
        // Signing in again puts the balance back to 1000, as the previous case left it at 1500.
        signIn("\"user_name\":\"ann\",\"user_totalMoney\":\"1000\",\"user_grade\":3");
        const size_t before = updateBodies().size();
        int seen = 0;
        bool applied = false;
        server_.on(kUpdatePath, [&](const ScriptedServer::Seen& request) {
            // Counts balance checks as well as credits, so only the very first request can meet
            // the failure below.
            ++seen;
            if (request.body == credit) {
                // A credit counts as applied unless it is the first one, for which the case
                // decides.
                applied = true;
                if (seen == 1) {
                    applied = c.appliedBeforeTheFailure;
                    return ScriptedServer::reply(503, "");
                }
            }
            return ScriptedServer::reply(200, record("2", applied ? "1500" : "1000"));
        });
        SmallGames* g = open(3, kPrizesFirst);
        ASSERT_NE(g, nullptr);
        tapBox(g, 1);
        tapBox(g, 5);
        ASSERT_TRUE(untilEndPanel(g));
        std::vector<std::string> bodies = updateBodies();
        // Drops the requests of earlier cases. The count is cast because iterator arithmetic takes
        // a signed offset.
        bodies.erase(bodies.begin(), bodies.begin() + static_cast<long>(before));
        EXPECT_EQ(c.bodies, bodies);
        // Both paths must end with the win paid exactly once: 1000 + 500.
        EXPECT_EQ("1500", player_->getPlayerInfo()->getTotalMoney());
        leaveThroughEndPanel(g);
        EXPECT_EQ(std::vector<std::string>{}, disabledButtons(ui_));
    }
}

TEST_F(SmallGamesTest, ARefusedCreditReturnsToTheReelsWithTheServersBalance) {
    // Takes the place of the accepting answer from SetUp: the update is refused, but the player's
    // balance still comes with it.
    server_.on(kUpdatePath, ScriptedServer::reply(200, record("4", "990")));
    SmallGames* g = open(3, kPrizesFirst);
    ASSERT_NE(g, nullptr);
    tapBox(g, 1);
    tapBox(g, 5);
    // The game removes itself here, so the checks below go through the screen and the player and
    // leave `g` alone.
    ASSERT_TRUE(runUntil([this] { return game_->getChildByTag(GameInfo::TagSmallGames) == nullptr; }));
    // A refusal is a definite answer, unlike a lost one: no balance check and no second credit
    // follow.
    EXPECT_EQ(1u, updateBodies().size());
    EXPECT_EQ("990", player_->getPlayerInfo()->getTotalMoney());
    EXPECT_FLOAT_EQ(990.0f, ui_->getShownMoney());
    EXPECT_EQ(nullptr, player_->getPlayerChangeDelegate());
    EXPECT_EQ(std::vector<std::string>{}, disabledButtons(ui_));
}

TEST_F(SmallGamesTest, ABrokenBoxFileStillGivesSixBoxesToPlayToTheEnd) {
    // The first box's sound rectangle, shared by the two files that have the wrong number of
    // entries.
    const std::string six = "{{212,430},{120,140}}";
    const std::vector<std::pair<std::string, std::string>> files = {
        {"five entries", boxFile({{"a", "{212,430}", six}, {"b", "{452,430}", "{{452,430},{120,140}}"},
                                  {"c", "{692,430}", "{{692,430},{120,140}}"},
                                  {"d", "{212,200}", "{{212,200},{120,140}}"},
                                  {"e", "{452,200}", "{{452,200},{120,140}}"}})},
        {"seven entries", boxFile({{"a", "{212,430}", six}, {"b", "{452,430}", "{{452,430},{120,140}}"},
                                   {"c", "{692,430}", "{{692,430},{120,140}}"},
                                   {"d", "{212,200}", "{{212,200},{120,140}}"},
                                   {"e", "{452,200}", "{{452,200},{120,140}}"},
                                   {"f", "{692,200}", "{{692,200},{120,140}}"},
                                   {"g", "{0,0}", "{{0,0},{2000,2000}}"}})},
        {"a missing rectangle and an unreadable one",
         boxFile({{"a", "{212,430}", ""}, {"b", "{452,430}", "{{452,430}"},
                  {"c", "{692,430}", "{{692,430},{120,140}}"}, {"d", "{212,200}", "{{212,200},{120,140}}"},
                  {"e", "{452,200}", "{{452,200},{120,140}}"}, {"f", "{692,200}", "{{692,200},{120,140}}"}})},
        {"not a property list", "box"},
    };
    for (const auto& [what, text] : files) {
        SCOPED_TRACE(what);
        replaceBoxes(text);
        // Cleared before the machine is entered, so a message from the previous file cannot
        // satisfy the check below.
        h_.clearLog();
        SmallGames* g = open(3, kEmptyFirst);
        ASSERT_NE(g, nullptr);
        bool logged = false;
        // A find result of 0 means that the line begins with the prefix.
        for (const auto& line : h_.logLines()) logged = logged || line.find("SmallGames: ") == 0;
        EXPECT_TRUE(logged);
        // Every box can be reached, and no two share a place.
        for (int box = 1; box <= SmallGames::kBoxes; ++box) {
            EXPECT_GT(g->getBoxRect(box).size.width, 0);
            // Comparing only with lower numbers tests each pair once.
            for (int other = 1; other < box; ++other)
                EXPECT_FALSE(g->getBoxRect(box).origin == g->getBoxRect(other).origin) << box << other;
        }
        // Box 1 is empty in this deal, so one tap ends the game, and the win of 0 still leads to
        // the end panel.
        tapBox(g, 1);
        ASSERT_TRUE(untilEndPanel(g));
        leaveThroughEndPanel(g);
        EXPECT_EQ(std::vector<std::string>{}, disabledButtons(ui_));
    }
}

TEST_F(SmallGamesTest, IdleLightsTakeTheirOwnPlacesOnlyWhenEveryBoxHasOne) {
    const std::vector<std::string> all = {"{100,500}", "{340,500}", "{580,500}",
                                          "{100,270}", "{340,270}", "{580,270}"};
    // The gap is tried both at the end and in the middle, so a rule that looked only at the last
    // box would fail the third case.
    std::vector<std::string> lastMissing = all;
    lastMissing[5] = "";
    std::vector<std::string> oneMissing = all;
    oneMissing[2] = "";
    struct Case {
        std::string what;
        std::vector<std::string> lights;
        bool ownPlaces;
    };
    for (const Case& c : std::vector<Case>{{"all", all, true},
                                           {"the last without", lastMissing, false},
                                           {"one without", oneMissing, false}}) {
        SCOPED_TRACE(c.what);
        replaceBoxes(gridWithLights(c.lights));
        SmallGames* g = open(3, kEmptyFirst);
        ASSERT_NE(g, nullptr);
        for (int box = 1; box <= SmallGames::kBoxes; ++box) {
            engine::Sprite* light = g->getOverlay(box);
            ASSERT_NE(light, nullptr);
            if (c.ownPlaces) {
                // With all six places given, the lights are children of the game itself; otherwise
                // each one hangs on its own box.
                EXPECT_EQ(g, light->getParent());
                EXPECT_EQ(3, light->getZOrder());
                const engine::Point layout = engine::pointFromString(all[static_cast<size_t>(box - 1)]);
                // Layout units are halved and then shifted: {100,500} gives (100 / 2 - 16, 500 / 2
                // - 32) = (34, 218).
                EXPECT_EQ(engine::Point(layout.x / 2 - 16, layout.y / 2 - 32), light->getPosition());
            } else {
                EXPECT_EQ(g->getBox(box), light->getParent());
            }
            // The machine's idle-light series runs on every light.
            EXPECT_EQ(1u, light->numberOfRunningActions());
        }
        tapBox(g, 1);
        // Opening a box takes its light away.
        EXPECT_EQ(nullptr, g->getOverlay(1));
    }
}

TEST_F(SmallGamesTest, AnotherMachineIsPlayedFromItsOwnFiles) {
    // Machine 3 as the download queue leaves it in the writable folder.
    const std::string from = std::string(SLOT_BINARY_DIR) + "/content/server/MapResource_3";
    const std::string to = h_.dataDir() + "MapResource/MapResource_3";
    std::filesystem::copy(from, to, std::filesystem::copy_options::recursive);
    // The copied folder may already hold a file of this name, and copy_file reports an error for
    // an existing target unless told to overwrite.
    std::filesystem::copy_file(h_.dataDir() + "MapResource/Probability.plist", to + "/Probability.plist",
                               std::filesystem::copy_options::overwrite_existing);
    // open() is tied to machine 1, so its steps are repeated here without setting lines and bet.
    // That is why the multiple is checked below and not an amount.
    game_ = enterMachine(3);
    ASSERT_NE(game_, nullptr);
    ui_ = game_->getUIController();
    useDraws(kPrizesFirst);
    SmallGames* g = SmallGames::create();
    game_->addChild(g, 10, GameInfo::TagSmallGames);
    g->init(game_, 4);
    // A find result of 0 means that the image path starts with machine 3's folder, so no box fell
    // back to another machine's art.
    for (int box = 1; box <= SmallGames::kBoxes; ++box)
        EXPECT_EQ(0u, g->getBox(box)->getImageName().find(to)) << g->getBox(box)->getImageName();
    tapBox(g, 1);
    tapBox(g, 5);
    ASSERT_TRUE(untilEndPanel(g));
    EXPECT_EQ(10, g->getTotalMultiple());
    leaveThroughEndPanel(g);
    EXPECT_EQ(std::vector<std::string>{}, disabledButtons(ui_));
}

}  // namespace
