/*
 * Checks the top bar through the controller: a new balance rolls towards its target in steps, a
 * win after a Spin press adds a coin shower, and the bar's buttons open panels. The usual path is
 * record() to set the balance, showWinCent() to announce a win, then showPlayerDataInfo() to show
 * both. The order matters, since the balance update is what spends the pending win. Time moves on
 * only when a test runs frames or steps the harness.
 */
#include "ScreenFixture.h"
#include "engine/2d/ProgressTimer.h"

namespace {

// Label texts, one per frame, until the label stops changing.
std::vector<std::string> rollUntilStill(harness::Harness& h, const std::function<std::string()>& text) {
    std::vector<std::string> seen;
    // The limit ends the loop for a label that keeps changing. Such a roll returns 400 texts, and
    // the comparison in the test then fails.
    for (int frame = 0; frame < 400; ++frame) {
        h.frames(1);
        std::string now = text();
        // The repeated text is not stored, so the last entry is the one the label rests on.
        if (!seen.empty() && seen.back() == now) break;
        seen.push_back(now);
    }
    return seen;
}

}  // namespace

TEST_F(ScreenFixture, BalanceRollsInDecimalStepsAndEndsOnTheServerText) {
    record("0.00");
    build();
    ASSERT_EQ(balanceText(), "0.00") << "the first balance is shown at once";

    record("250");
    ui_->showPlayerDataInfo();
    // The step shrinks with the distance left. From 0 to 250 it is 100 twice, then 10 while 50 to
    // 20 are left, then 1 from 240 and 0.1 from 249. After 249.80 the server's own text appears,
    // "250" and not "250.00".
    std::vector<std::string> expected = {"100.00", "200.00", "210.00", "220.00", "230.00", "240.00"};
    for (int i = 1; i <= 9; ++i) expected.push_back(std::to_string(240 + i) + ".00");
    for (int i = 1; i <= 8; ++i) expected.push_back("249." + std::to_string(i) + "0");
    expected.push_back("250");
    EXPECT_EQ(rollUntilStill(h_, [this] { return balanceText(); }), expected);

    record("1234.5");
    ui_->showPlayerDataInfo();
    EXPECT_EQ(rollUntilStill(h_, [this] { return balanceText(); }).back(), "1234.5");

    // A stake taken off rolls down with the same steps.
    record("1214.5");
    ui_->showPlayerDataInfo();
    // 20 to go gives a step of 10, so 1224.50 comes first; then 10 to go gives a step of 1, so
    // 1223.50 follows.
    std::vector<std::string> down = rollUntilStill(h_, [this] { return balanceText(); });
    ASSERT_GE(down.size(), 2u);
    EXPECT_EQ(down[0], "1224.50");
    EXPECT_EQ(down[1], "1223.50");
    EXPECT_EQ(down.back(), "1214.5");
}

TEST_F(ScreenFixture, RollStepsByDistance) {
    // The pairs sit on both sides of each limit. An exact power of ten takes the smaller step (100
    // gives 10, 101 gives 100), except that 0.1 still steps by 0.1.
    const std::pair<double, double> cases[] = {
        {100001, 100000}, {100000, 10000}, {10001, 10000}, {10000, 1000}, {1001, 1000},
        {1000, 100},      {101, 100},      {100, 10},      {11, 10},      {10, 1},
        {1.5, 1},         {1, 0.1},        {0.1, 0.1},     {0.05, 0.01}};
    for (const auto& c : cases) EXPECT_EQ(UserInterfaceTopLayer::rollStep(c.first), c.second) << c.first;
}

TEST_F(ScreenFixture, CoinShowerOnlyAfterASpinPressAndSizedByTheWin) {
    record("1000");
    build();
    const float totalBet = ui_->getInputData()->getTotalBets();
    ASSERT_EQ(totalBet, 125.0f);  // 25 lines at the machine's initial bet of 5

    // A win shown before the Spin button was ever pressed on this screen.
    ui_->showWinCent(2 * totalBet);
    record("1250");
    ui_->showPlayerDataInfo();
    EXPECT_EQ(coinCount(), 0);

    // `landing` is the effect heard when the first coin lands, `last` the one checked once the
    // shower is over.
    struct Case {
        float win;
        int coins;
        const char* landing;
        const char* last;
    };
    // Half the total bet rains nothing, the bet itself 9 coins and twice the bet 26.
    const Case cases[] = {
        {totalBet * 0.5f, 0, nullptr, nullptr},
        {totalBet, 9, "coins_mid.ogg", "coins_short.ogg"},
        {totalBet * 2, 26, "coins_long.ogg", "coins_long.ogg"},
    };
    int money = 1250;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.win);
        // The spin is pressed again in each pass, because a balance update uses up the win and the
        // shower needs a press before it. turnFinished() then stands in for the result the
        // recorder doesn't deliver.
        tapNode(panelButton(UserInterfaceLayer::BtnSpin));
        ui_->turnFinished();
        ui_->showWinCent(c.win);
        // The balance grows by 100 whatever the win is, so the number of coins has to follow the
        // announced win and not the change in balance.
        money += 100;
        record(std::to_string(money));
        // Drops the effects of the press and of earlier passes before they are counted.
        sound_.clear();
        ui_->showPlayerDataInfo();
        EXPECT_EQ(coinCount(), c.coins);
        if (!c.coins) continue;
        // Coin tags run on from 9382 without gaps: 9 coins end at 9390, 26 at 9407.
        EXPECT_NE(ui_->getTopBar()->getChildByTag(9382 + c.coins - 1), nullptr);
        h_.step(0.3f);
        EXPECT_EQ(effectCount(c.landing), 1) << "the first coin landed";
        h_.step(6.0f);
        EXPECT_EQ(coinCount(), 0) << "every coin flew into the balance";
        // Where both names are the same, the first landing is in the count too, so one more play
        // is asked for. The std::string makes this a comparison of text and not of pointers.
        EXPECT_GE(effectCount(c.last), c.landing == std::string(c.last) ? 3 : 2);
    }
}

TEST_F(ScreenFixture, BalanceTextGoesToTheTopBarAndSpendsTheWinOnce) {
    record("1000");
    build();
    tapNode(panelButton(UserInterfaceLayer::BtnSpin));
    ui_->turnFinished();
    ui_->showWinCent(250);  // twice the total bet of 125
    ASSERT_EQ(ui_->getPendingWin(), 250.0f);
    ui_->showTotalMoney("1250.5");
    // 1250.5 has an exact float form, so plain equality holds.
    EXPECT_EQ(ui_->getShownMoney(), 1250.5f);
    EXPECT_EQ(ui_->getTopBar()->getTargetMoney(), "1250.5");
    EXPECT_EQ(ui_->getPendingWin(), 0.0f);
    EXPECT_EQ(coinCount(), 26);
    h_.step(7.0f);
    ASSERT_EQ(coinCount(), 0);
    // The next balance celebrates nothing: the win was spent on the first.
    ui_->showTotalMoney("1300");
    EXPECT_EQ(coinCount(), 0);
    h_.step(3.0f);
    EXPECT_EQ(balanceText(), "1300");
}

TEST_F(ScreenFixture, SpinPressSweepsTheCoinsAndABonusGameEndsTheShowers) {
    record("1000");
    build();
    tapNode(panelButton(UserInterfaceLayer::BtnSpin));
    ui_->turnFinished();
    // Eight times the bet of 125 still gives 26 coins, the same as twice the bet.
    ui_->showWinCent(1000);
    record("2000");
    ui_->showPlayerDataInfo();
    ASSERT_EQ(coinCount(), 26);
    // Half a second leaves coins in flight, so the press below has something to sweep away.
    h_.step(0.5f);
    tapNode(panelButton(UserInterfaceLayer::BtnSpin));
    EXPECT_EQ(coinCount(), 0);

    // The pick bonus game clears the Spin press: its wins rain no coins.
    ui_->turnFinished();
    ui_->setSpunByButton(false);
    ui_->showWinCent(1000);
    record("3000");
    ui_->showPlayerDataInfo();
    EXPECT_EQ(coinCount(), 0);
    h_.step(3.0f);
    // The balance itself still rolls to its new value; the coins alone are held back.
    EXPECT_EQ(balanceText(), "3000");
}

TEST_F(ScreenFixture, ExperienceBarFullSnapsBackAndTheLightFades) {
    // A rate of 0.5 and a need of 200 must show as a bar at 50 percent and the number 100.
    record("1000", 3,
           "\"user_rateExpOfNextLevelExp\":\"0.5\",\"user_nextLevelNeedExp\":\"200\",\"user_cherry\":\"7\"");
    build();
    auto* bar = dynamic_cast<engine::ProgressTimer*>(
        ui_->getTopBar()->getChildByTag(UserInterfaceTopLayer::TagExperienceBar));
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->getPercentage(), 50);
    auto text = [this](int tag) {
        return dynamic_cast<engine::Label*>(ui_->getTopBar()->getChildByTag(tag))->getString();
    };
    EXPECT_EQ(text(UserInterfaceTopLayer::TagGrade), "3");
    EXPECT_EQ(text(UserInterfaceTopLayer::TagExperience), "100");
    EXPECT_EQ(text(UserInterfaceTopLayer::TagChips), "7");
    // A full bar, 1.0, is shown as 0 and not as 100 percent.
    ui_->getTopBar()->updateExperienceProgress(1.0f);
    EXPECT_FLOAT_EQ(bar->getPercentage(), 0);

    ui_->lightWhenExperenceChange();
    ASSERT_NE(ui_->getTopBar()->getChildByTag(UserInterfaceTopLayer::TagExperienceLight), nullptr);
    // The light must still be there after 1 second and gone after 2.1, which leaves some room in
    // its exact length.
    h_.step(1.0f);
    EXPECT_NE(ui_->getTopBar()->getChildByTag(UserInterfaceTopLayer::TagExperienceLight), nullptr);
    h_.step(1.1f);
    EXPECT_EQ(ui_->getTopBar()->getChildByTag(UserInterfaceTopLayer::TagExperienceLight), nullptr);
}

TEST_F(ScreenFixture, TopBarButtonsOpenTheirPanelsAndTheCloseBringsTheButtonsBack) {
    record("1000");
    build();
    struct Case {
        int button;
        const char* opened;
        // A plain function pointer, so the lambdas in the table can't capture; they get the
        // controller as their argument.
        void (*close)(UserInterfaceController*);
        const char* closed;
    };
    const Case cases[] = {
        {UserInterfaceTopLayer::BtnShop, "enterShopLayer",
         [](UserInterfaceController* c) { c->exitShopLayer(); }, "exitShopLayer"},
        {UserInterfaceTopLayer::BtnWheel, "enterWheelGame",
         [](UserInterfaceController* c) { c->exitWheelLayer(); }, "exitWheelGame"},
        {UserInterfaceTopLayer::BtnSet, "enterGameSetLayer",
         [](UserInterfaceController* c) { c->exitGameSet(); }, "exitGameSetLayer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opened);
        // The recorder opens no real panel. The controller has to switch the buttons off by
        // itself, and it reports that through isSpinning().
        tapNode(topButton(c.button));
        EXPECT_EQ(game_.count(c.opened), 1);
        EXPECT_TRUE(ui_->isSpinning()) << "the screen's buttons are off under the panel";
        tapNode(panelButton(UserInterfaceLayer::BtnSpin));
        // Counted over the whole test, so a spin let through under an earlier panel would fail
        // here as well.
        EXPECT_EQ(game_.count("startTurn"), 0);
        c.close(ui_);
        EXPECT_EQ(game_.count(c.closed), 1);
        EXPECT_FALSE(ui_->isSpinning());
    }
    EXPECT_TRUE(ui_->isPlayEnabled()) << "closing the store lets play come back";
}
