// The bonus game and the wheel against the reference server on loopback: a
// guest signs in through the real registration request, a spin with three
// bonus symbols is accepted, the bonus game is played by taps, then the wheel
// is opened from the top bar and spun.
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "BonusFixture.h"
#include "support/ScreenPictures.h"
#include "bonus/SmallGames.h"
#include "bonus/WheelGameLayer.h"
#include "screen/BoostersLayer.h"
#include "slot/DrawSource.h"
#include "engine/render/TtfRasterizer.h"
#include "screen/SmallGameMessageTip.h"
#include "slot/TurnAnimation.h"
#include "support/ReferenceServer.h"
#include "support/Patience.h"

#ifdef SLOT_SERVER_EXE

namespace {

using testsupport::kPatience;

class BonusEndToEndTest : public BonusFixture {
  protected:
    void SetUp() override {
        BonusFixture::SetUp();
        pictures_ = std::make_unique<ScreenPictures>(h_, "bonus-screens", &text_);
        const std::string bin = SLOT_BINARY_DIR;
        server_ = std::make_unique<testsupport::ReferenceServer>(
            SLOT_SERVER_EXE, "--content " + bin + "/content/server --package " + bin + "/content/package");
        ASSERT_TRUE(server_->running());
        useServer(server_->url());
        // The wheel's table, as the login scene's download leaves it.
        std::filesystem::copy_file(bin + "/content/server/WheelProbability.plist",
                                   h_.dataDir() + "MapResource/WheelProbability.plist");
        ASSERT_TRUE(registerGuest("bonus-e2e-device-1"));
    }

    void TearDown() override {
        pictures_.reset();
        SpinFixture::TearDown();
    }

    void shot(const std::string& name) { pictures_->shot(name); }

    double balance() const { return std::atof(player_->getPlayerInfo()->getTotalMoney().c_str()); }

    // Commits what is queued and waits for the server's record; the result it answered.
    std::string commitAndWait() {
        struct Listener : PlayerDataChangeDelegate {
            std::string result;
            void changeSuccessForPlayerData() override { result = "applied"; }
            void changeFaildForPlayerData() override { result = "failed"; }
            void changeRefusedForPlayerData() override { result = "refused"; }
        } listener;
        player_->addPlayerChangeDelegate(&listener);
        player_->commitUpdateRequest();
        runUntil([&] { return !listener.result.empty(); }, kPatience);
        player_->removePlayerChangeDelegate();
        return listener.result;
    }

    std::unique_ptr<testsupport::ReferenceServer> server_;
    std::unique_ptr<ScreenPictures> pictures_;
    engine::TtfRasterizer text_;
};

TEST_F(BonusEndToEndTest, ABonusGameAWheelSpinAndAChosenBoosterReachTheServer) {
    GameInfo* game = enterMachine(1);
    ASSERT_NE(game, nullptr);
    UserInterfaceController* ui = game->getUIController();
    ui->getInputData()->setLines(25);
    ui->getInputData()->setBets(1.0f);
    ui->getLinesRulesData()->addLinesRules(25);

    // A spin whose window holds three bonus symbols and no line win.
    ui->disabeUIBTN(true);
    game->startTurn();
    game->handleResult(window({{Icon1, Icon4, Icon7},
                               {Icon2, IconBonus, Icon5},
                               {Icon3, IconBonus, Icon6},
                               {Icon4, IconBonus, Icon8},
                               {Icon9, Icon8, Icon2}},
                              game->getGameResultController()->getIconManager()));
    TurnAnimation* reels = game->GetTurnAnimation();
    ASSERT_TRUE(runUntil([reels] { return !reels->isSpinning(); }, kPatience));
    ASSERT_TRUE(reels->isShownStop());
    // Once the reels rest the draws are the deck's: the prizes lie in boxes 1 to 4.
    useDraws({2, 2, 2, 2, 0, 0});
    ASSERT_TRUE(runUntil([game] { return game->getSmallGames() != nullptr; }, kPatience));
    const double afterSpin = balance();
    SmallGames* bonus = game->getSmallGames();
    EXPECT_EQ(3, bonus->getBonusSymbolCount());
    h_.step(0.5f);
    shot("bonus-closed");
    for (int box : {1, 2, 3, 4, 5}) {
        engine::Rect r = bonus->getBoxRect(box);
        h_.tap(r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2);
        h_.step(0.4f);
    }
    h_.step(0.6f);
    shot("bonus-open");
    ASSERT_TRUE(runUntil([bonus] { return bonus->getEndPanel() != nullptr; }, kPatience));
    h_.step(0.5f);
    shot("bonus-end");
    EXPECT_EQ(14, bonus->getTotalMultiple());
    // 25 lines at 1: the server pays 25 x 14 on top of what the spin left.
    EXPECT_DOUBLE_EQ(afterSpin + 350.0, balance());
    EXPECT_FLOAT_EQ(static_cast<float>(balance()), ui->getShownMoney());

    engine::Node* back = bonus->getEndPanel()->getChildByTag(SmallGameMessageTip::kBackgroundTag);
    back = back->getChildByTag(SmallGameMessageTip::kMenuTag)->getChildByTag(SmallGameMessageTip::kBackTag);
    tapNode(back);
    ASSERT_TRUE(runUntil([game] { return game->getSmallGames() == nullptr; }, kPatience));
    // The lighting after the game gives the buttons back.
    ASSERT_TRUE(runUntil([ui] { return disabledButtons(ui).empty(); }, kPatience));

    // The same credit again is refused: the spin's grant paid once.
    player_->updataServerDataWithKey("user_totalMoney", "350.000000");
    EXPECT_EQ("refused", commitAndWait());
    EXPECT_DOUBLE_EQ(afterSpin + 350.0, balance());

    // The wheel from the top bar: one spin at stake 1.
    const int chips = player_->getPlayerInfo()->getCherry();
    const double beforeWheel = balance();
    ASSERT_GE(chips, 1);
    tapNode(ui->getTopBar()->getMenu()->getChildByTag(UserInterfaceTopLayer::BtnWheel));
    auto* wheel = dynamic_cast<WheelGameLayer*>(game->getChildByTag(GameInfo::TagWheel));
    ASSERT_NE(wheel, nullptr);
    useDraws({50});  // segment 5 of the served table: one x3 booster a chip
    tapNode(wheel->getButton(WheelGameLayer::BtnSpin));
    ASSERT_TRUE(wheel->isSpinning());
    h_.step(3.0f);
    shot("wheel-turning");
    ASSERT_TRUE(runUntil([wheel] { return !wheel->isSpinning(); }, kPatience));
    shot("wheel-stopped");
    EXPECT_EQ(5, wheel->getSegment());
    EXPECT_EQ(chips - 1, player_->getPlayerInfo()->getCherry());
    EXPECT_EQ(1, player_->getPlayerInfo()->getThreeTimes());
    EXPECT_DOUBLE_EQ(beforeWheel, balance());
    tapNode(wheel->getButton(WheelGameLayer::BtnClose));
    EXPECT_EQ(nullptr, game->getChildByTag(GameInfo::TagWheel));
    EXPECT_EQ(std::vector<std::string>{}, disabledButtons(ui));
    DrawSource::resetGenerator();

    // The x3 booster the wheel paid is chosen on the boosters panel; the next
    // spin is reported with its "timesType" and uses it up on the server.
    BoostersLayer::resetSelection();
    tapNode(ui->getPanel()->getMenu()->getChildByTag(UserInterfaceLayer::BtnBoosters));
    BoostersLayer* boosters = ui->getBoostersLayer();
    ASSERT_NE(nullptr, boosters->getParent());
    EXPECT_EQ(1, boosters->getCount(3));
    h_.step(0.2f);
    shot("boosters");
    tapNode(boosters->getButton(BoostersLayer::BtnX3));
    EXPECT_EQ(nullptr, boosters->getParent());
    EXPECT_EQ(3, game->getBoosterType());
    tapNode(ui->getPanel()->getMenu()->getChildByTag(UserInterfaceLayer::BtnSpin));
    EXPECT_NE(std::string::npos, game->spinReportBody().find("&timesType=1&"));
    ASSERT_TRUE(runUntil([reels] { return !reels->isSpinning(); }, kPatience));
    EXPECT_TRUE(game->isBoosted());
    EXPECT_EQ(0, player_->getPlayerInfo()->getThreeTimes());
    BoostersLayer::resetSelection();
    const double beforeInflated = balance();

    // An inflated wheel prize (no segment pays it for one chip) is refused.
    player_->addPlayerMoneyWithNum(5001.0f);
    player_->addPlayerUserMultipleNumCheery(-1);
    EXPECT_EQ("refused", commitAndWait());
    EXPECT_DOUBLE_EQ(beforeInflated, balance());
}

}  // namespace

#endif
