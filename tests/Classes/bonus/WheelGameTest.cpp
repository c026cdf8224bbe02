/*
 * Drives the prize wheel from the slot screen's top bar against a scripted server. Each test
 * writes or keeps a probability table, signs in with some chips, opens the wheel and presses its
 * buttons. A spin fixes its segment at once, then sends the player update and after it the record,
 * while the wheel is still turning; the buttons come back when both are done. The table and the
 * chips have to be set before the wheel is opened, and the draw before the spin is pressed.
 */
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "BonusFixture.h"
#include "bonus/WheelGameLayer.h"
#include "engine/2d/Label.h"
#include "engine/ui/MenuItem.h"
#include "store/ShopLayer.h"
#include "support/ScriptedServer.h"

namespace {

using testsupport::ScriptedServer;

const char* const kUpdatePath = "/kestrel/SlotMachine/updateuserinfo_.php";
const char* const kRecordPath = "/kestrel/SlotMachine/wheelrecord.php";

// A wheel table: lower bounds and prizes per segment, as text so a test can break them.
std::string wheelTable(const std::vector<std::string>& lower, const std::vector<std::string>& prizes) {
    // The two lists are written independently, so a test can leave them with different lengths.
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>";
    for (size_t k = 0; k < lower.size(); ++k)
        text += "<key>ProNum" + std::to_string(k + 1) + "</key><string>" + lower[k] + "</string>";
    for (size_t k = 0; k < prizes.size(); ++k)
        text += "<key>Part" + std::to_string(k + 1) + "Num</key><string>" + prizes[k] + "</string>";
    return text + "</dict></plist>\n";
}

// Entry k is the lowest draw of segment k + 1, which reaches up to the next bound; the last runs
// to 99. A draw of 52 falls in 50 to 54 and so picks segment 5.
const std::vector<std::string> kLower = {"0", "30", "35", "40", "50", "55", "60", "70", "80", "85", "90", "95"};
// Same order as the bounds. The unit depends on the segment: the 2 of segment 1 is chips, the 50
// of segment 2 experience and the 20 of segment 4 coins.
const std::vector<std::string> kPrizes = {"2", "50", "1", "20", "1", "100", "3", "1000", "2", "200", "2", "5000"};

// Holds the server, the starting chips and the screen the wheel lies over. Tests change the chips
// by signing in again and the update's outcome through a field.
class WheelGameTest : public BonusFixture {
  protected:
    void SetUp() override {
        BonusFixture::SetUp();
        useServer(server_.url());
        signIn("\"user_name\":\"ann\",\"user_totalMoney\":\"1000\",\"user_grade\":3,\"user_cherry\":\"" +
               std::to_string(chips_) + "\"");
        // The handler reads the result field at each request, so a test can switch between
        // accepted and refused without registering a new answer. The 77 chips are fixed whatever
        // was staked, which makes the server's figure recognisable.
        server_.on(kUpdatePath, [this](const ScriptedServer::Seen&) {
            return ScriptedServer::reply(200, "{\"result\":\"" + updateResult_ +
                                                  "\",\"userinfo\":{\"user_name\":\"ann\",\"user_totalMoney\":"
                                                  "\"1000\",\"user_grade\":3,\"user_cherry\":\"77\"}}");
        });
        server_.on(kRecordPath, ScriptedServer::reply(200, "{\"result\":\"2\"}"));
        writeTable(wheelTable(kLower, kPrizes));
    }

    void writeTable(const std::string& text) {
        // The temporary stream is closed at the end of the statement, so the table is complete on
        // disk before a wheel is opened.
        std::ofstream(h_.dataDir() + "MapResource/WheelProbability.plist") << text;
    }

    // Signs in afresh, so money and grade go back to their starting values along with the chips.
    void setChips(int chips) {
        signIn("\"user_name\":\"ann\",\"user_totalMoney\":\"1000\",\"user_grade\":3,\"user_cherry\":\"" +
               std::to_string(chips) + "\"");
    }

    // Opens the wheel from the slot screen's top bar.
    WheelGameLayer* openFromTopBar() {
        game_ = enterMachine(1);
        EXPECT_NE(game_, nullptr);
        if (!game_) return nullptr;
        ui_ = game_->getUIController();
        // Going through the real button also brings in the locking of the slot screen, whose
        // release the tests check after closing.
        tapNode(ui_->getTopBar()->getMenu()->getChildByTag(UserInterfaceTopLayer::BtnWheel));
        // Null if the tap opened no wheel, so callers assert on it.
        return dynamic_cast<WheelGameLayer*>(game_->getChildByTag(GameInfo::TagWheel));
    }

    // Taps the place of the button whether or not it is enabled, which lets a test show that a
    // disabled one does nothing.
    void press(WheelGameLayer* wheel, int tag) { tapNode(wheel->getButton(tag)); }

    // Bodies for one path in order of arrival, over the whole test and not just the current case.
    std::vector<std::string> bodies(const std::string& path) const {
        std::vector<std::string> out;
        for (const auto& seen : server_.seen())
            if (seen.path == path) out.push_back(seen.body);
        return out;
    }

    // Relies on the tags from BtnClose to BtnSpin being consecutive and each having a button; a
    // new button outside that range would go unchecked.
    std::map<int, bool> enabled(WheelGameLayer* wheel) const {
        std::map<int, bool> out;
        for (int tag = WheelGameLayer::BtnClose; tag <= WheelGameLayer::BtnSpin; ++tag)
            out[tag] = wheel->getButton(tag)->isEnabled();
        return out;
    }

    ScriptedServer server_;
    std::string updateResult_ = "2";
    // Read once, in SetUp; after that the chips change through setChips or the server's answer.
    int chips_ = 1500;
    // Borrowed pointers, replaced each time the wheel is opened and never deleted here.
    GameInfo* game_ = nullptr;
    UserInterfaceController* ui_ = nullptr;
};

TEST_F(WheelGameTest, TheDrawPicksTheSegmentWhoseRangeHoldsIt) {
    struct Case {
        std::vector<std::string> lower;
        uint32_t draw;
        int segment;
        std::string update;
    };
    // With the first bound raised to 10, a draw of 5 lies below every range. Such a draw goes to
    // the last segment, 12.
    std::vector<std::string> aboveZero = kLower;
    aboveZero[0] = "10";
    // Draws 29 and 30 sit on either side of a bound, and 129 becomes 29. The stake of 1 is taken
    // in the same request as the prize, so a chip prize of 2 is sent as a net +1 and any other
    // prize comes with -1.
    const std::vector<Case> cases = {
        {kLower, 29, 1, "user_cherry=1"},  // chips: 2 won, 1 staked
        {kLower, 30, 2, "user_experence=50&user_cherry=-1"},
        {kLower, 129, 1, "user_cherry=1"},  // taken modulo 100
        {kLower, 99, 12, "user_totalMoney=5000.000000&user_cherry=-1"},
        {aboveZero, 5, 12, "user_totalMoney=5000.000000&user_cherry=-1"},
        {kLower, 52, 5, "user_threetimes=1&user_cherry=-1"},
        {kLower, 36, 3, "user_fivetimes=1&user_cherry=-1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.update + " from " + std::to_string(c.draw));
        writeTable(wheelTable(c.lower, kPrizes));
        WheelGameLayer* wheel = openFromTopBar();
        ASSERT_NE(wheel, nullptr);
        // Given after the wheel is open, so that the first value goes to the spin.
        useDraws({c.draw});
        const size_t before = bodies(kUpdatePath).size();
        press(wheel, WheelGameLayer::BtnSpin);
        // The segment is known as soon as the button is pressed; the turning only shows it.
        EXPECT_EQ(c.segment, wheel->getSegment());
        // The server keeps the requests of earlier cases, so the wait is for one more than before.
        ASSERT_TRUE(runUntil([&] { return bodies(kUpdatePath).size() == before + 1; }));
        EXPECT_EQ(c.update, bodies(kUpdatePath).back());
    }
}

TEST_F(WheelGameTest, StakeStepsStopAtTheirEndsAndLabelsShowThousandsAsK) {
    WheelGameLayer* wheel = openFromTopBar();
    ASSERT_NE(wheel, nullptr);
    EXPECT_EQ(1, wheel->getStake());
    EXPECT_FALSE(wheel->getButton(WheelGameLayer::BtnLower)->isEnabled());
    // At the lowest step the press must leave the step at 1 and not wrap round to the top.
    press(wheel, WheelGameLayer::BtnLower);
    EXPECT_EQ(1, wheel->getStakeStep());
    // Segment labels are counted from 0, so 3 is segment 4 and 11 is segment 12. At stake 1 the
    // labels are the plain prizes.
    EXPECT_EQ("20", wheel->getSegmentLabel(3));
    EXPECT_EQ("5000", wheel->getSegmentLabel(11));

    // The stake after each raise, starting from 1; together with it these are ten steps.
    const std::vector<int> stakes = {2, 5, 10, 20, 50, 100, 200, 500, 1000};
    for (int stake : stakes) {
        press(wheel, WheelGameLayer::BtnRaise);
        EXPECT_EQ(stake, wheel->getStake());
        EXPECT_TRUE(wheel->getButton(WheelGameLayer::BtnLower)->isEnabled());
    }
    EXPECT_FALSE(wheel->getButton(WheelGameLayer::BtnRaise)->isEnabled());
    // The press on the disabled button must not go past the last step.
    press(wheel, WheelGameLayer::BtnRaise);
    EXPECT_EQ(1000, wheel->getStake());
    auto* stakeLabel = dynamic_cast<engine::Label*>(wheel->getBackground()->getChildByTag(WheelGameLayer::TagStake));
    ASSERT_NE(stakeLabel, nullptr);
    EXPECT_EQ("1000", stakeLabel->getString());
    // The labels are prize x stake: 20 x 1000 is shown as 20k and 5000 x 1000 as 5000k, while the
    // chip prize of 2 x 1000 stays written out as 2000.
    EXPECT_EQ("20k", wheel->getSegmentLabel(3));
    EXPECT_EQ("5000k", wheel->getSegmentLabel(11));
    EXPECT_EQ("2000", wheel->getSegmentLabel(0));

    // Segment 4 at stake 1000 credits 20,000 coins and takes 1,000 chips.
    useDraws({42});
    // The 1500 chips from SetUp cover this stake; with fewer than 1000 the chips panel would open
    // instead.
    press(wheel, WheelGameLayer::BtnSpin);
    EXPECT_EQ(4, wheel->getSegment());
    ASSERT_TRUE(runUntil([this] { return bodies(kUpdatePath).size() == 1; }));
    EXPECT_EQ("user_totalMoney=20000.000000&user_cherry=-1000", bodies(kUpdatePath).back());
}

TEST_F(WheelGameTest, ASpinEndsOnceTheWheelStoppedAndTheRecordWasAnswered) {
    // The spin must end the same way whether the update is accepted or refused.
    for (const char* result : {"2", "4"}) {
        SCOPED_TRACE(result);
        updateResult_ = result;
        // The previous round left 77 chips, and the record below has to start from 1500.
        setChips(1500);
        WheelGameLayer* wheel = openFromTopBar();
        ASSERT_NE(wheel, nullptr);
        press(wheel, WheelGameLayer::BtnRaise);  // stake 2
        useDraws({31});                          // segment 2: experience
        const size_t records = bodies(kRecordPath).size();
        press(wheel, WheelGameLayer::BtnSpin);
        EXPECT_TRUE(wheel->isSpinning());
        // Close is among them, so the wheel cannot be left during a spin.
        for (const auto& [tag, on] : enabled(wheel)) EXPECT_FALSE(on) << tag;
        // The record follows the update, answered or refused.
        const int glowsBefore = ui_->getExperienceGlows();
        // Waits for the record's answer only; the wheel itself is checked separately below.
        ASSERT_TRUE(runUntil([wheel] { return wheel->isRecordAnswered(); }));
        ASSERT_EQ(records + 1, bodies(kRecordPath).size());
        // The starting figures are those from before the spin, so 1500 chips and not the 77 that
        // the update has returned by now. Experience is the prize times the stake: 50 x 2 = 100.
        EXPECT_EQ("UserName=ann&OriMoney=1000&OriChips=1500&Class=1&WheelBet=2&Chips=0&Experience=100&"
                  "Boosterx3=0&Boosterx5=0&WinMoney=0",
                  bodies(kRecordPath).back());
        // The answer came within the wheel's 8 s: the buttons wait for the wheel.
        ASSERT_GT(wheel->getWheel()->numberOfRunningActions(), 0u);
        EXPECT_TRUE(wheel->isSpinning());
        for (const auto& [tag, on] : enabled(wheel)) EXPECT_FALSE(on) << tag;
        ASSERT_TRUE(runUntil([wheel] { return !wheel->isSpinning(); }));
        EXPECT_NE(nullptr, wheel->getBackground()->getChildByTag(WheelGameLayer::TagLight));
        // Twelve segments take 30 degrees each, so segment 2 comes to rest at 360 - 30 = 330.
        // Whole turns are removed from the rotation before comparing.
        EXPECT_FLOAT_EQ(fmodf(330.0f, 360.0f), fmodf(wheel->getWheel()->getRotation(), 360.0f));
        // Step 2 leaves both step buttons on; the chips are the server's.
        for (const auto& [tag, on] : enabled(wheel)) EXPECT_TRUE(on) << tag;
        auto* chips = dynamic_cast<engine::Label*>(wheel->getBackground()->getChildByTag(WheelGameLayer::TagChips));
        // Counting locally would give 1500 - 2 = 1498, so 77 shows that the answer was used.
        EXPECT_EQ("77", chips->getString());
        EXPECT_GT(ui_->getExperienceGlows(), glowsBefore);
        EXPECT_EQ(nullptr, player_->getPlayerChangeDelegate());
        // The light on the winning segment is temporary and must be gone about three seconds
        // later.
        h_.step(3.1f);
        EXPECT_EQ(nullptr, wheel->getBackground()->getChildByTag(WheelGameLayer::TagLight));

        // Closing gives the slot screen its buttons back.
        press(wheel, WheelGameLayer::BtnClose);
        EXPECT_EQ(nullptr, game_->getChildByTag(GameInfo::TagWheel));
        EXPECT_EQ(std::vector<std::string>{}, disabledButtons(ui_));
    }
}

TEST_F(WheelGameTest, ChipsEqualToTheStakeSpinAndNoChipsNeverDo) {
    struct Case {
        int chips;
        int raises;
        bool spins;
    };
    // Two raises bring the stake from 1 over 2 to 5: five chips are just enough and four are one
    // short. No chips fail even the lowest stake.
    for (const Case& c : std::vector<Case>{{1, 0, true}, {5, 2, true}, {4, 2, false}, {0, 0, false}}) {
        SCOPED_TRACE(std::to_string(c.chips) + " chips");
        setChips(c.chips);
        WheelGameLayer* wheel = openFromTopBar();
        ASSERT_NE(wheel, nullptr);
        for (int i = 0; i < c.raises; ++i) press(wheel, WheelGameLayer::BtnRaise);
        useDraws({0});
        const size_t records = bodies(kRecordPath).size();
        press(wheel, WheelGameLayer::BtnSpin);
        EXPECT_EQ(c.spins, wheel->isSpinning());
        engine::Node* panel = wheel->getChildByTag(WheelGameLayer::TagChipsPanel);
        // Exactly one of the two happens: the wheel spins or the chips panel opens.
        EXPECT_EQ(!c.spins, panel != nullptr);
        if (c.spins) {
            // The server's record lands before the next case sets the chips.
            ASSERT_TRUE(runUntil([&] { return bodies(kRecordPath).size() > records; }));
            continue;
        }
        ASSERT_NE(panel, nullptr);
        for (const auto& [tag, on] : enabled(wheel)) EXPECT_FALSE(on) << tag;
        // The panel has other children besides its menu, so the menu is found as the child that
        // contains the OK button.
        engine::Node* menu = nullptr;
        for (engine::Node* child : panel->getChildren())
            if (child->getChildByTag(WheelGameLayer::BtnPanelOk)) menu = child;
        ASSERT_NE(menu, nullptr);
        tapNode(menu->getChildByTag(WheelGameLayer::BtnPanelOk));
        EXPECT_EQ(nullptr, wheel->getChildByTag(WheelGameLayer::TagChipsPanel));
        // OK only dismisses the panel. Spin is on again although the chips are still short, so
        // another press would be answered in the same way.
        EXPECT_TRUE(wheel->getButton(WheelGameLayer::BtnSpin)->isEnabled());
        EXPECT_TRUE(wheel->getButton(WheelGameLayer::BtnClose)->isEnabled());
    }
    // Just the two cases that could pay have sent an update; a turned-down spin sends nothing.
    EXPECT_TRUE(bodies(kUpdatePath).size() == 2);
}

TEST_F(WheelGameTest, ABrokenTableStillOpensAndClosesWithoutASpin) {
    std::vector<std::string> unsorted = kLower;
    // Bounds 4 and 5 now read 50, 40.
    std::swap(unsorted[3], unsorted[4]);
    std::vector<std::string> outOfRange = kLower;
    // Draws are taken modulo 100, so no draw can reach a bound of 140.
    outOfRange[11] = "140";
    std::vector<std::string> wordy = kPrizes;
    wordy[2] = "lots";
    struct Case {
        std::string what, table;
        bool playable;
    };
    // A table that cannot be read in full switches the spin off. One whose twelve bounds are all
    // numbers but badly placed is still played, and both kinds are logged.
    const std::vector<Case> cases = {
        {"missing", "", false},
        {"not a property list", "wheel", false},
        {"a prize that is no number", wheelTable(kLower, wordy), false},
        {"eleven bounds", wheelTable(std::vector<std::string>(kLower.begin(), kLower.end() - 1), kPrizes), false},
        {"unsorted", wheelTable(unsorted, kPrizes), true},
        {"out of range", wheelTable(outOfRange, kPrizes), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // SetUp or the previous case has left a table here, and the "missing" case needs it gone.
        std::remove((h_.dataDir() + "MapResource/WheelProbability.plist").c_str());
        if (!c.table.empty()) writeTable(c.table);
        h_.clearLog();
        WheelGameLayer* wheel = openFromTopBar();
        ASSERT_NE(wheel, nullptr);
        EXPECT_EQ(c.playable, wheel->isPlayable());
        EXPECT_EQ(c.playable, wheel->getButton(WheelGameLayer::BtnSpin)->isEnabled());
        bool logged = false;
        // A find result of 0 means that the line begins with the wheel's prefix.
        for (const auto& line : h_.logLines()) logged = logged || line.find("WheelGameLayer: ") == 0;
        EXPECT_TRUE(logged);
        if (!c.playable) {
            // An unplayable wheel shows 0 and not the prizes it managed to read.
            EXPECT_EQ("0", wheel->getSegmentLabel(11));
        }
        press(wheel, WheelGameLayer::BtnClose);
        EXPECT_EQ(nullptr, game_->getChildByTag(GameInfo::TagWheel));
        EXPECT_EQ(std::vector<std::string>{}, disabledButtons(ui_));
    }
}

TEST_F(WheelGameTest, BuyOpensTheStoreOnItsChipTabAndItsCloseGivesTheWheelBack) {
    for (bool fromPanel : {false, true}) {
        SCOPED_TRACE(fromPanel ? "chips panel" : "buy button");
        // With no chips a spin opens the chips panel, which has its own buy button; five chips are
        // enough to leave the wheel's buttons as they are.
        setChips(fromPanel ? 0 : 5);
        WheelGameLayer* wheel = openFromTopBar();
        ASSERT_NE(wheel, nullptr);
        if (fromPanel) {
            press(wheel, WheelGameLayer::BtnSpin);
            engine::Node* panel = wheel->getChildByTag(WheelGameLayer::TagChipsPanel);
            ASSERT_NE(panel, nullptr);
            engine::Node* buy = nullptr;
            // The cast accepts only a real menu item, so another node that happens to carry the
            // same tag number is passed over.
            for (engine::Node* child : panel->getChildren())
                if (engine::Node* item = child->getChildByTag(WheelGameLayer::BtnPanelBuy))
                    if (dynamic_cast<engine::MenuItem*>(item)) buy = item;
            ASSERT_NE(buy, nullptr);
            tapNode(buy);
            // The panel gives way to the store, so the two do not lie over the wheel together.
            EXPECT_EQ(nullptr, wheel->getChildByTag(WheelGameLayer::TagChipsPanel));
        } else {
            press(wheel, WheelGameLayer::BtnBuy);
        }
        auto* store = dynamic_cast<ShopLayer*>(wheel->getChildByTag(WheelGameLayer::TagStore));
        ASSERT_NE(store, nullptr);
        EXPECT_EQ(20, store->getZOrder());
        EXPECT_EQ(3, store->getTab());
        for (const auto& [tag, on] : enabled(wheel)) EXPECT_FALSE(on) << tag;
        // A purchase: the new chips show and the opener refreshes; the store goes.
        setChips(40);
        // Called directly, as the store would after a purchase. The chips must be set first
        // because the wheel reads them during this call, and `store` must not be used afterwards,
        // since the wheel removes it.
        store->getDelegate()->refreshShowWhenShopChanged();
        EXPECT_EQ(nullptr, wheel->getChildByTag(WheelGameLayer::TagStore));
        auto* chips = dynamic_cast<engine::Label*>(wheel->getBackground()->getChildByTag(WheelGameLayer::TagChips));
        EXPECT_EQ("40", chips->getString());
        EXPECT_TRUE(wheel->getButton(WheelGameLayer::BtnSpin)->isEnabled());
        EXPECT_TRUE(wheel->getButton(WheelGameLayer::BtnClose)->isEnabled());
        press(wheel, WheelGameLayer::BtnClose);
        EXPECT_EQ(std::vector<std::string>{}, disabledButtons(ui_));
    }
}

}  // namespace
