// The presentation of an accepted spin on the real slot screen: line wins lit
// one after the other, then all lines together, round after round; the
// doubles-reel award asked for once.
#include <string>
#include <vector>

#include "support/SpinFixture.h"
#include "screen/MessageTip.h"
#include "screen/UserInterfaceController.h"
#include "slot/IconObject.h"
#include "support/ScriptedServer.h"

namespace {

using testsupport::ScriptedServer;

class PresentationTest : public SpinFixture {
  protected:
    void SetUp() override {
        SpinFixture::SetUp();
        useServer(server_.url());
        signIn("\"user_name\":\"ann\",\"user_totalMoney\":\"1000\",\"user_grade\":3");
        server_.on("/kestrel/SlotMachine/gameprocess_.php",
                   ScriptedServer::reply(
                       200,
                       "{\"result\":\"2\",\"userinfo\":{\"user_name\":\"ann\","
                       "\"user_totalMoney\":\"1197\",\"user_grade\":3,\"user_levelUpReward\":0}}"));
    }

    // Spins with `columns` as the evaluated window and waits for the reels to rest.
    GameInfo* spinOn(const std::vector<std::vector<IconNumber>>& columns) {
        GameInfo* game = enterMachine(1);
        UserInterfaceController* ui = game->getUIController();
        ui->getInputData()->setLines(25);
        ui->getInputData()->setBets(1.0f);
        ui->getLinesRulesData()->addLinesRules(25);
        game->startTurn();
        engine::Array* w = engine::Array::create();
        for (const auto& column : columns) {
            engine::Array* c = engine::Array::create();
            for (IconNumber n : column) {
                IconObject* icon = IconObject::create();
                game->getGameResultController()->getIconManager()->createIconObject(n, icon);
                icon->setNumber(n);
                c->addObject(icon);
            }
            w->addObject(c);
        }
        game->handleResult(w);
        TurnAnimation* reels = game->GetTurnAnimation();
        EXPECT_TRUE(runUntil([reels] { return !reels->isSpinning(); }));
        return game;
    }

    // The line index lit each time a new lighting starts, over `seconds`.
    std::vector<int> litLines(GameInfo* game, float seconds,
                              const std::function<void()>& eachFrame = nullptr) {
        std::vector<int> lit;
        engine::Array* before = nullptr;
        for (int frame = 0; frame < static_cast<int>(seconds * 60); ++frame) {
            h_.frames(1);
            if (eachFrame) eachFrame();
            engine::Array* now = game->GetTurnAnimation()->getIconsLightArray();
            if (now != before && now->count() > 0) {
                const GameInfo::DisplayPhase phase = game->getDisplayPhase();
                lit.push_back(phase == GameInfo::DisplayPhase::LineWins ? GameInfo::curShowLightNum
                                                                        : -static_cast<int>(phase));
                before = now;
            }
        }
        return lit;
    }

    ScriptedServer server_;
};

TEST_F(PresentationTest, LineWinsCycleOneByOneThenAllTogether) {
    // Top row three 9s, bottom row three 10s: two line wins, nothing else.
    GameInfo* game = spinOn({{Icon9, Icon1, Icon10},
                             {Icon9, Icon2, Icon10},
                             {Icon9, Icon3, Icon10},
                             {Icon4, Icon5, Icon6},
                             {Icon7, Icon8, Icon2}});
    ASSERT_EQ(2u, game->getGameResultController()->getResultElementArrayForWinGame()->count());
    EXPECT_FALSE(game->getUIController()->isSpinning());
    std::vector<int> lit = litLines(game, 40.0f);
    ASSERT_GE(lit.size(), 4u);
    EXPECT_EQ((std::vector<int>{0, 1, 0, 1}), std::vector<int>(lit.begin(), lit.begin() + 4));

    // A new spin ends the cycle at once.
    game->startTurn();
    EXPECT_EQ(0u, game->GetTurnAnimation()->getIconsLightArray()->count());
    EXPECT_TRUE(game->GetTurnAnimation()->isSpinning());
}

TEST_F(PresentationTest, ScattersLightThenAskForTheAwardOnceAndTheLinesFollow) {
    // Three scatters and a line of three 9s.
    GameInfo* game = spinOn({{Icon9, IconScatter, Icon10},
                             {Icon9, Icon2, IconScatter},
                             {Icon9, IconScatter, Icon4},
                             {Icon4, Icon5, Icon6},
                             {Icon7, Icon8, Icon2}});
    ASSERT_TRUE(game->getGameResultController()->getFreePlayFlag());
    int awards = 0;
    MessageTip* seen = nullptr;
    std::vector<int> lit = litLines(game, 40.0f, [&] {
        MessageTip* tip = game->getMessageTip();
        if (tip && tip != seen && tip->getKind() == MessageTip::Kind::DoubleTimes) {
            ++awards;
            EXPECT_EQ(5, tip->getCount());
            seen = tip;
            // The player closes the panel.
            game->exitMessageTip();
        }
    });
    EXPECT_EQ(1, awards);
    ASSERT_GE(lit.size(), 3u);
    // The doubles-reel result (phase 3) first, then the line win, then the scatters again.
    EXPECT_EQ(-3, lit[0]);
    EXPECT_EQ(0, lit[1]);
    EXPECT_EQ(-3, lit[2]);
}

}  // namespace
