/*
 * Tests the booster panel of the game screen by tapping its buttons and watching three things: the
 * goBooster calls that reach the recorded game, the overlays shown on the panel, and whether the
 * screen's own buttons are enabled. Each test records a player's booster counts, builds a screen
 * from them and opens the panel with a tap. The choice of booster is kept outside the panel and
 * survives a rebuilt screen, so it has to be reset between tests. A chosen booster closes the
 * panel, while taking the choice back leaves it open.
 */
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "ScreenFixture.h"
#include "engine/2d/Sprite.h"
#include "screen/BoostersLayer.h"
#include "engine/base/MainThreadQueue.h"
#include "store/ShopLayer.h"
#include "store/ShowProducts.h"
#include "widgets/CutomWaitingView.h"

namespace {

// Adds to the screen fixture a player with given booster counts and helpers that read the state of
// the panel.
class BoostersPanelTest : public ScreenFixture {
  protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        // The choice is static and would otherwise pass from one test to the next. It is reset on
        // both sides, so neither an earlier test nor a later one is affected.
        BoostersLayer::resetSelection();
    }
    void TearDown() override {
        BoostersLayer::resetSelection();
        ScreenFixture::TearDown();
    }

    // A screen whose player holds these counts of x2, x3, x5 and x10 boosters.
    BoostersLayer* screenWith(const std::string& x2, const std::string& x3, const std::string& x5,
                              const std::string& x10) {
        // The record has to be written before build(), because the new screen takes its counts
        // from it. Counts are passed as text, which lets a test use one that is no number.
        record("5000", 3,
               "\"user_multipleTimes\":\"" + x2 + "\",\"user_threetimes\":\"" + x3 + "\",\"user_fivetimes\":\"" +
                   x5 + "\",\"user_tentimes\":\"" + x10 + "\"");
        build();
        return ui_->getBoostersLayer();
    }

    void openPanel() { tapNode(panelButton(UserInterfaceLayer::BtnBoosters)); }
    // The layer object exists while the panel is closed, so open means that it is a child of the
    // screen. This also lets a test keep its pointer over closing and reopening.
    bool panelOpen() const { return ui_->getChildByTag(UserInterfaceController::TagBoostersLayer) != nullptr; }
    void press(BoostersLayer* panel, int tag) { tapNode(panel->getButton(tag)); }

    // The visible overlays, by multiplier.
    static std::vector<int> shownOverlays(BoostersLayer* panel) {
        // The multipliers are visited in rising order, so results can be compared with a plain
        // list.
        std::vector<int> shown;
        for (int m : {2, 3, 5, 10})
            if (panel->getOverlay(m)->isVisible()) shown.push_back(m);
        return shown;
    }

    std::vector<std::string> boosterCalls() const {
        std::vector<std::string> out;
        // The call text begins with "goBooster" and goes on with the multiplier and the image, as
        // in "goBooster 5 boosters03.png". Other calls to the game are left out.
        for (const auto& c : game_.calls)
            if (c.rfind("goBooster", 0) == 0) out.push_back(c);
        return out;
    }

    // Relies on the button tags from BtnPayTable to BtnBoosters following one another without a
    // gap. A missing button counts as off.
    bool screenButtonsOn() {
        for (int tag = UserInterfaceLayer::BtnPayTable; tag <= UserInterfaceLayer::BtnBoosters; ++tag) {
            auto* item = dynamic_cast<engine::MenuItem*>(panelButton(tag));
            if (!item || !item->isEnabled()) return false;
        }
        return true;
    }
};

TEST_F(BoostersPanelTest, OpensWithTheCountsAndClosesGivingTheButtonsBack) {
    BoostersLayer* panel = screenWith("4", "3", "2", "1");
    openPanel();
    ASSERT_TRUE(panelOpen());
    EXPECT_FALSE(screenButtonsOn());
    for (int tag : {11, 12, 13, 14}) {
        auto* label = dynamic_cast<engine::Label*>(panel->getBackground()->getChildByTag(tag));
        ASSERT_NE(label, nullptr);
        // The counts were given as 4, 3, 2 and 1, so tag 11 has to show 15 - 11 = 4 and tag 14 has
        // to show 1.
        EXPECT_EQ(std::to_string(15 - tag), label->getString());
    }
    // With nothing chosen the x2 overlay is shown, as the player has some of those.
    EXPECT_EQ(std::vector<int>{2}, shownOverlays(panel));
    press(panel, BoostersLayer::BtnClose);
    EXPECT_FALSE(panelOpen());
    EXPECT_TRUE(screenButtonsOn());
    // Get boosters: the store on its boosters tab over the panel, whose buttons
    // wait for it; closing the store gives them back.
    openPanel();
    press(panel, BoostersLayer::BtnGetBoosters);
    auto* store = dynamic_cast<ShopLayer*>(panel->getChildByTag(BoostersLayer::TagStore));
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->getZOrder(), 20);
    EXPECT_EQ(store->getTab(), 2);
    EXPECT_FALSE(panel->getButton(BoostersLayer::BtnClose)->isEnabled());
    // The product list's request covers the store until it is answered (here: refused).
    for (int i = 0; i < 5000 && (engine::BackgroundWork::inFlight() > 0 || store->getProductView()->getWaitingView()); ++i) {
        // Frames bring the answer to the main thread, and the short sleep gives the background
        // request time to finish. After 5000 rounds the loop gives up, and the checks after it
        // decide the test.
        h_.frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    tapNode(store->getBackground()->getChildByTag(ShopLayer::kMenuTag)->getChildByTag(ShopLayer::TagClose));
    EXPECT_EQ(panel->getChildByTag(BoostersLayer::TagStore), nullptr);
    EXPECT_TRUE(panel->getButton(BoostersLayer::BtnClose)->isEnabled());
    press(panel, BoostersLayer::BtnClose);
    EXPECT_TRUE(screenButtonsOn());
}

TEST_F(BoostersPanelTest, ChoosingAndUnchoosing) {
    // One tap and what must follow from it. The overlays are compared only when the panel stays
    // open.
    struct Step {
        int button;          // 0: reopen the panel
        std::string call;    // the goBooster sent, "" for none
        bool openAfter;
        std::vector<int> overlays;  // checked while open
    };
    struct Case {
        std::string what;
        std::vector<std::string> counts;
        std::vector<Step> steps;
    };
    // In the first case a tap on x5 sends 5 and closes the panel, and reopening shows the x5
    // overlay. A second tap on x5 sends 0 with the first image, leaves the panel open and brings
    // back the x2 overlay. In the last case the player has no x2, so the same step back shows no
    // overlay at all.
    const std::vector<Case> cases = {
        {"x5 twice",
         {"4", "3", "2", "1"},
         {{BoostersLayer::BtnX5, "goBooster 5 boosters03.png", false, {}},
          {0, "", true, {5}},
          {BoostersLayer::BtnX5, "goBooster 0 boosters01.png", true, {2}}}},
        {"x10 over x3",
         {"4", "3", "2", "1"},
         {{BoostersLayer::BtnX3, "goBooster 3 boosters02.png", false, {}},
          {0, "", true, {3}},
          {BoostersLayer::BtnX10, "goBooster 10 boosters04.png", false, {}},
          {0, "", true, {10}}}},
        {"none of x2",
         {"0", "3", "2", "1"},
         {{0, "", true, {}},
          {BoostersLayer::BtnX3, "goBooster 3 boosters02.png", false, {}},
          {0, "", true, {3}},
          {BoostersLayer::BtnX3, "goBooster 0 boosters01.png", true, {}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Must come before the screen is built, since a new screen hands an existing choice to the
        // game.
        BoostersLayer::resetSelection();
        game_.calls.clear();
        BoostersLayer* panel = screenWith(c.counts[0], c.counts[1], c.counts[2], c.counts[3]);
        openPanel();
        for (const Step& step : c.steps) {
            const size_t before = boosterCalls().size();
            if (step.button == 0)
                openPanel();
            else
                press(panel, step.button);
            const std::vector<std::string> all = boosterCalls();
            // Keeps only the calls made by this step. Comparing the whole list means that a second
            // call fails as well.
            std::vector<std::string> sent(all.begin() + static_cast<long>(before), all.end());
            EXPECT_EQ(step.call.empty() ? std::vector<std::string>{} : std::vector<std::string>{step.call}, sent);
            EXPECT_EQ(step.openAfter, panelOpen());
            if (step.openAfter) {
                EXPECT_EQ(step.overlays, shownOverlays(panel));
            } else {
                EXPECT_TRUE(screenButtonsOn());
            }
        }
        // Never two chosen at once.
        EXPECT_FALSE(BoostersLayer::selection(3) == BoostersLayer::kChosen &&
                     BoostersLayer::selection(10) == BoostersLayer::kChosen);
    }
}

TEST_F(BoostersPanelTest, ABoosterThePlayerHasNoneOfShowsTheNoticeAndNothingElse) {
    // A count that is no number reads as none.
    for (const std::string x3 : {"0", "many"}) {
        SCOPED_TRACE(x3);
        game_.calls.clear();
        BoostersLayer* panel = screenWith("4", x3, "2", "1");
        openPanel();
        press(panel, BoostersLayer::BtnX3);
        // The notice takes the place of a choice: no call is sent, x3 stays unchosen and the
        // default overlay remains.
        ASSERT_NE(panel->getNotice(), nullptr);
        EXPECT_EQ(std::vector<std::string>{}, boosterCalls());
        EXPECT_EQ(BoostersLayer::kNotChosen, BoostersLayer::selection(3));
        EXPECT_EQ(std::vector<int>{2}, shownOverlays(panel));
        // While the notice is up it blocks the whole panel, the close button included, so OK is
        // the only way on.
        for (int tag = BoostersLayer::BtnX3; tag <= BoostersLayer::BtnClose; ++tag)
            EXPECT_FALSE(panel->getButton(tag)->isEnabled()) << tag;
        // The menu within the notice is found through the OK button it holds.
        engine::Node* menu = nullptr;
        for (engine::Node* child : panel->getNotice()->getChildren())
            if (child->getChildByTag(BoostersLayer::BtnNoticeOk)) menu = child;
        ASSERT_NE(menu, nullptr);
        tapNode(menu->getChildByTag(BoostersLayer::BtnNoticeOk));
        EXPECT_EQ(panel->getNotice(), nullptr);
        EXPECT_TRUE(panel->getButton(BoostersLayer::BtnClose)->isEnabled());
        press(panel, BoostersLayer::BtnClose);
        EXPECT_TRUE(screenButtonsOn());
    }
}

TEST_F(BoostersPanelTest, TheChoiceOutlivesTheScreenAndIsHandedToTheNextOne) {
    BoostersLayer* panel = screenWith("4", "3", "2", "1");
    openPanel();
    press(panel, BoostersLayer::BtnX5);
    // Forgets the call made by the tap, so that the one found next can only come from building the
    // second screen.
    game_.calls.clear();
    panel = screenWith("4", "3", "2", "1");
    EXPECT_EQ(std::vector<std::string>{"goBooster 5 boosters03.png"}, boosterCalls());
    openPanel();
    EXPECT_EQ(std::vector<int>{5}, shownOverlays(panel));
    // Used up meanwhile: the choice goes back to the default.
    panel = screenWith("4", "3", "0", "1");
    openPanel();
    EXPECT_EQ(std::vector<int>{2}, shownOverlays(panel));
    // 0 stands for no choice. The x5 count is now 0, so the stored choice was dropped and not
    // merely hidden.
    EXPECT_EQ(0, BoostersLayer::chosenMultiplier());
}

}  // namespace
