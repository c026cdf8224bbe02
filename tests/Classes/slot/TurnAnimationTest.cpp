#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/SpinFixture.h"
#include "app/MusicManager.h"
#include "engine/base/Array.h"
#include "slot/GameInfoDelegate.h"
#include "slot/LinesElement.h"
#include "slot/TurnData.h"

namespace {

struct RecordingDelegate : GameInfoDelegate {
    std::vector<bool> turnsFinished;
    int lightsFinished = 0;
    std::function<void()> onTurnFinished;
    void TurnFinished(bool shown) override {
        turnsFinished.push_back(shown);
        if (onTurnFinished) onTurnFinished();
    }
    void lightAnimationFinished() override { ++lightsFinished; }
};

class TurnAnimationTest : public SpinFixture {
  protected:
    void SetUp() override {
        SpinFixture::SetUp();
        engine::Scene* scene = engine::Scene::create();
        GameScene* layer = GameScene::create();
        scene->addChild(layer);
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(
            engine::FileUtils::fullPathForFilename("TurnPicture.plist"));
        reels_ = TurnAnimation::create();
        layer->addChild(reels_);
        ASSERT_TRUE(reels_->init(&delegate_));
        h_.run(scene);
        stopSound_ = MusicManager::soundForKey("COLUMNICONSTOP");
        ASSERT_FALSE(stopSound_.empty());
    }

    bool feeding(int k) const { return reels_->getTurnData()->getRow(k)->getFeeding(); }

    // Spins, draws a result and asks for the stop after `framesBeforeStop` frames.
    void spinAndStop(bool shown, int framesBeforeStop = 10) {
        engine::Array* window = engine::Array::create();
        reels_->getValidReslut(window);
        reels_->startTurn();
        h_.frames(framesBeforeStop);
        reels_->stopTurnAnimation(shown);
    }

    // The three rows of reel k as shown.
    std::vector<IconNumber> shownColumn(int k) const {
        return {reels_->shownIconAt(k, 0), reels_->shownIconAt(k, 1), reels_->shownIconAt(k, 2)};
    }

    RecordingDelegate delegate_;
    TurnAnimation* reels_ = nullptr;
    std::string stopSound_;
};

TEST_F(TurnAnimationTest, StopDelaysAreTheReelsOwn) {
    const float expected[] = {1.5f, 1.5f, 1.7f, 2.1f, 2.7f};
    for (int k = 1; k <= 5; ++k)
        EXPECT_FLOAT_EQ(expected[k - 1], reels_->getTurnData()->getRow(k)->getStopDelay());
}

TEST_F(TurnAnimationTest, ReelsFeedInOrderAfterTheirDelays) {
    spinAndStop(true);
    // Frame n after the request has counted n / 60 s.
    int firstFeedingFrame[6] = {0, 0, 0, 0, 0, 0};
    for (int frame = 1; frame <= 200; ++frame) {
        h_.frames(1);
        for (int k = 1; k <= 5; ++k) {
            if (!firstFeedingFrame[k] && feeding(k)) firstFeedingFrame[k] = frame;
        }
    }
    EXPECT_EQ(90, firstFeedingFrame[1]);  // 1.5 s
    EXPECT_EQ(90, firstFeedingFrame[2]);
    EXPECT_EQ(102, firstFeedingFrame[3]);  // 1.7 s
    EXPECT_EQ(126, firstFeedingFrame[4]);  // 2.1 s
    EXPECT_EQ(162, firstFeedingFrame[5]);  // 2.7 s
}

TEST_F(TurnAnimationTest, ShownStopRestsOnTheResultWithFiveStopSoundsAndOneTurnFinished) {
    std::vector<int> soundsWhenReelRested(6, -1);
    delegate_.onTurnFinished = [&] {
        // Reel 5 is the last one: every other reel has already played its sound.
        EXPECT_EQ(5, effectCount(stopSound_));
    };
    spinAndStop(true);
    // How far reel 1's bottom symbol sinks below its rest line while it settles.
    float deepest = 0;
    for (int frame = 0; frame < 400 && delegate_.turnsFinished.empty(); ++frame) {
        h_.frames(1);
        if (reels_->isScheduled("settleTick1")) {
            IconData* bottom = reels_->getTurnData()->getIconDataWithRow(1, IconSpaceRow3);
            deepest = std::max(deepest, TurnAnimation::restY(3) - bottom->getSprite()->getPositionY());
        }
        for (int k = 1; k <= 5; ++k) {
            bool resting = !reels_->isScheduled("reelTick" + std::to_string(k)) &&
                           !reels_->isScheduled("settleTick" + std::to_string(k));
            if (resting && soundsWhenReelRested[k] < 0) soundsWhenReelRested[k] = effectCount(stopSound_);
        }
    }
    // Reels 1 and 2 rest in the same frame, each later reel alone.
    EXPECT_EQ(2, soundsWhenReelRested[1]);
    EXPECT_EQ(2, soundsWhenReelRested[2]);
    EXPECT_EQ(3, soundsWhenReelRested[3]);
    EXPECT_EQ(4, soundsWhenReelRested[4]);
    EXPECT_EQ(5, soundsWhenReelRested[5]);
    // 53 x 0.6 x 0.5 layout points, halved.
    EXPECT_NEAR(7.95f, deepest, 1e-3f);
    ASSERT_EQ(1u, delegate_.turnsFinished.size());
    EXPECT_TRUE(delegate_.turnsFinished[0]);
    h_.step(2.0f);
    EXPECT_EQ(1u, delegate_.turnsFinished.size());
    EXPECT_EQ(5, effectCount(stopSound_));

    for (int k = 1; k <= 5; ++k) {
        EXPECT_EQ(reels_->getResult()[k - 1], shownColumn(k)) << "reel " << k;
        // Back exactly on the rest lines after the overshoot.
        for (int space = 1; space <= 3; ++space) {
            IconData* slot = reels_->getTurnData()->getIconDataWithRow(k, static_cast<IconSpace>(space));
            EXPECT_FLOAT_EQ(TurnAnimation::restY(space), slot->getSprite()->getPositionY());
            EXPECT_FLOAT_EQ(TurnAnimation::reelX(k), slot->getSprite()->getPositionX());
        }
    }
}

TEST_F(TurnAnimationTest, RefusedStopRestsOnTheNewFillerStrip) {
    spinAndStop(false);
    IconColumns strips = reels_->getStrips();
    ASSERT_TRUE(runUntil([&] { return !delegate_.turnsFinished.empty(); }));
    EXPECT_FALSE(delegate_.turnsFinished[0]);
    for (int k = 1; k <= 5; ++k) {
        std::vector<IconNumber> expected = {strips[k - 1][1], strips[k - 1][2], strips[k - 1][3]};
        EXPECT_EQ(expected, shownColumn(k)) << "reel " << k;
    }
}

TEST_F(TurnAnimationTest, EarlyStopWaitsForReelFiveWithoutBlocking) {
    engine::Array* window = engine::Array::create();
    reels_->getValidReslut(window);
    reels_->startTurn();
    reels_->stopTurnAnimation(true);
    EXPECT_TRUE(reels_->isStopDeferred());
    EXPECT_FALSE(reels_->isStopRequested());
    // Reel 5's bottom symbol leaves the window on the third step.
    h_.frames(2);
    EXPECT_TRUE(reels_->isStopDeferred());
    h_.frames(1);
    EXPECT_TRUE(reels_->isFirstStepDone());
    EXPECT_FALSE(reels_->isStopDeferred());
    EXPECT_TRUE(reels_->isStopRequested());
    ASSERT_TRUE(runUntil([&] { return !delegate_.turnsFinished.empty(); }));
    EXPECT_TRUE(delegate_.turnsFinished[0]);
    for (int k = 1; k <= 5; ++k) EXPECT_EQ(reels_->getResult()[k - 1], shownColumn(k));
}

TEST_F(TurnAnimationTest, SpinningRecyclesFourSpritesPerReel) {
    const size_t children = reels_->getChildrenCount();
    EXPECT_EQ(20u, children);
    reels_->startTurn();
    h_.frames(120);
    EXPECT_EQ(children, reels_->getChildrenCount());
    for (int k = 1; k <= 5; ++k) {
        // Every space keeps exactly one slot while the reel spins.
        for (int space = 0; space <= 3; ++space)
            EXPECT_NE(nullptr, reels_->getTurnData()->getIconDataWithRow(k, static_cast<IconSpace>(space)));
    }
}

// Machine 1 lights a wild with the packaged 01 to 06 and holds 06; another
// machine uses the series its own folder holds and holds the last one found.
TEST_F(TurnAnimationTest, LitWildShowsItsMachinesSeriesThenHoldsTheLastFrame) {
    const std::string ownDir = h_.dataDir() + "MapResource/MapResource_2/";
    std::filesystem::create_directories(ownDir);
    std::filesystem::copy_file(h_.dataDir() + "MapResource/Probability.plist", ownDir + "Probability.plist");
    const std::string served = std::string(SLOT_BINARY_DIR) + "/content/server/MapResource_2/";
    for (int n = 1; n <= 4; ++n) {
        const std::string file = "knight_wild0" + std::to_string(n) + ".png";
        std::filesystem::copy_file(served + file, ownDir + file);
    }
    struct Case {
        int machine;
        std::string folder;  // where the pictures come from ("" for the package)
        int frames;
    };
    for (const Case& c : {Case{1, "", 6}, Case{2, ownDir, 4}}) {
        SCOPED_TRACE(c.machine);
        GameInfo* game = enterMachine(c.machine);
        ASSERT_NE(nullptr, game);
        TurnAnimation* reels = game->GetTurnAnimation();
        engine::Array* cells = engine::Array::create();
        cells->addObject(LinesElement::create(2, 1, IconWild));
        reels->iconsLightAnimation(cells);
        ASSERT_EQ(1u, reels->getIconsLightArray()->count());
        auto* lit = static_cast<engine::Sprite*>(reels->getIconsLightArray()->objectAtIndex(0));
        engine::RefPtr<engine::Sprite> keep(lit);
        EXPECT_EQ(999, lit->getZOrder());
        EXPECT_EQ(TurnAnimation::lightCellCentre(2, 1).x, lit->getPositionX());
        EXPECT_EQ(TurnAnimation::lightCellCentre(2, 1).y, lit->getPositionY());

        // The frame at which each picture first shows, counted from the lighting.
        std::vector<std::pair<std::string, int>> seen;
        int removedAt = -1;
        for (int frame = 1; frame <= 240 && removedAt < 0; ++frame) {
            h_.frames(1);
            if (!lit->getParent()) {
                removedAt = frame;
            } else if (seen.empty() || seen.back().first != lit->getImageName()) {
                seen.emplace_back(lit->getImageName(), frame);
            }
        }
        // A quarter second (15 frames) each, picture n from (n - 1) / 4 s; the
        // last is then held for one second, so nothing changes before the removal.
        std::vector<std::pair<std::string, int>> expected;
        for (int n = 1; n <= c.frames; ++n) {
            expected.emplace_back(c.folder + "knight_wild0" + std::to_string(n) + ".png",
                                  n == 1 ? 1 : 15 * (n - 1));
        }
        EXPECT_EQ(expected, seen);
        EXPECT_EQ(15 * c.frames + 60, removedAt);
        EXPECT_EQ(nullptr, lit->getParent());
        EXPECT_EQ(0, reels->getPendingLights());
    }
}

TEST_F(TurnAnimationTest, LitSpriteTimesAndOneFinishPerLighting) {
    struct Case {
        IconNumber number;
        float litSeconds;  // how long the sprite stays
    };
    const Case cases[] = {{IconWild, 6 * 0.25f + 1.0f},
                          {IconBonus, 6 * 0.25f + 1.0f},
                          {IconScatter, 9 * 0.25f + 1.0f},
                          {Icon3, 4.0f}};
    for (const Case& c : cases) {
        delegate_.lightsFinished = 0;
        engine::Array* cells = engine::Array::create();
        cells->addObject(LinesElement::create(0, 0, c.number));
        cells->addObject(LinesElement::create(1, 0, c.number));
        reels_->iconsLightAnimation(cells);
        h_.step(c.litSeconds - 0.05f);
        EXPECT_EQ(2u, reels_->getIconsLightArray()->count()) << c.number;
        h_.step(0.1f);
        EXPECT_EQ(0u, reels_->getIconsLightArray()->count()) << c.number;
        EXPECT_EQ(0, delegate_.lightsFinished) << c.number;
        // The check runs every 0.1 s and the finish follows 0.1 s later.
        h_.step(0.25f);
        EXPECT_EQ(1, delegate_.lightsFinished) << c.number;
        h_.step(5.0f);
        EXPECT_EQ(1, delegate_.lightsFinished) << c.number;
    }
}

TEST_F(TurnAnimationTest, FinishingTheLightingRemovesSpritesAndSendsNoFinish) {
    engine::Array* cells = engine::Array::create();
    cells->addObject(LinesElement::create(0, 0, Icon2));
    reels_->iconsLightAnimation(cells);
    const size_t withLight = reels_->getChildrenCount();
    reels_->finishIconsLight();
    EXPECT_EQ(withLight - 1, reels_->getChildrenCount());
    h_.step(6.0f);
    EXPECT_EQ(0, delegate_.lightsFinished);

    // Ended between its last sprite and the finish: nothing arrives either.
    reels_->iconsLightAnimation(engine::Array::create());
    h_.step(0.15f);
    reels_->finishIconsLight();
    h_.step(1.0f);
    EXPECT_EQ(0, delegate_.lightsFinished);
}

}  // namespace
