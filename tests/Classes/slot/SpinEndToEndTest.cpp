// The spin report against the reference server on loopback: a guest signs in
// through the real registration request, enters machine 1 and spins.
#include <string>
#include <vector>

#include "support/SpinFixture.h"
#include "support/ScreenPictures.h"
#include "engine/director/Director.h"
#include "screen/UserInterfaceController.h"
#include "support/ReferenceServer.h"

#ifdef SLOT_SERVER_EXE

namespace {

class SpinEndToEndTest : public SpinFixture {
  protected:
    void SetUp() override {
        SpinFixture::SetUp();
        pictures_ = std::make_unique<ScreenPictures>(h_, "spin-screens");
        const std::string bin = SLOT_BINARY_DIR;
        server_ = std::make_unique<testsupport::ReferenceServer>(
            SLOT_SERVER_EXE, "--content " + bin + "/content/server --package " + bin + "/content/package");
        ASSERT_TRUE(server_->running());
        useServer(server_->url());
        ASSERT_TRUE(registerGuest("spin-e2e-device-1"));
        useDraws({17, 83, 29, 61, 4, 95, 38, 72, 11, 56, 90, 23, 67, 8, 44, 79});
    }

    std::vector<IconNumber> shownColumn(TurnAnimation* reels, int k) {
        return {reels->shownIconAt(k, 0), reels->shownIconAt(k, 1), reels->shownIconAt(k, 2)};
    }

    // Spins with the given bet per line at 25 lines and waits for the reels to rest.
    void spin(GameInfo* game, float bet) {
        UserInterfaceController* ui = game->getUIController();
        ui->getInputData()->setLines(25);
        ui->getInputData()->setBets(bet);
        ui->spinBtnSelected();
        TurnAnimation* reels = game->GetTurnAnimation();
        h_.frames(20);
        shot(bet > 100 ? "refused-spinning" : "accepted-spinning");
        ASSERT_TRUE(runUntil([reels] { return !reels->isSpinning(); }));
    }

    void TearDown() override {
        pictures_.reset();
        SpinFixture::TearDown();
    }

    void shot(const std::string& name) { pictures_->shot(name); }

    std::unique_ptr<testsupport::ReferenceServer> server_;
    std::unique_ptr<ScreenPictures> pictures_;
};

TEST_F(SpinEndToEndTest, AcceptedSpinRestsOnTheDrawnWindowAndRefusedOneOnFiller) {
    ASSERT_EQ("10000", player_->getPlayerInfo()->getTotalMoney());
    GameInfo* game = enterMachine(1);
    ASSERT_NE(nullptr, game);
    TurnAnimation* reels = game->GetTurnAnimation();

    spin(game, 1.0f);
    EXPECT_TRUE(reels->isShownStop());
    for (int k = 1; k <= 5; ++k) EXPECT_EQ(reels->getResult()[k - 1], shownColumn(reels, k)) << "reel " << k;
    // The balance is the server's: 10,000 - 25 + the win it accepted.
    const double expected = 10000.0 - 25.0 + game->getTotalWin();
    EXPECT_DOUBLE_EQ(expected, std::atof(player_->getPlayerInfo()->getTotalMoney().c_str()));
    const std::string afterAccepted = player_->getPlayerInfo()->getTotalMoney();
    h_.frames(1);
    shot("accepted-rest");

    // 25 lines at 1,000 a line is more than the balance: refused, filler, nothing paid.
    h_.step(1.0f);
    spin(game, 1000.0f);
    EXPECT_FALSE(reels->isShownStop());
    h_.frames(1);
    shot("refused-rest");
    EXPECT_EQ(afterAccepted, player_->getPlayerInfo()->getTotalMoney());
    EXPECT_FLOAT_EQ(static_cast<float>(std::atof(afterAccepted.c_str())),
                    game->getUIController()->getShownMoney());
}

}  // namespace

#endif
