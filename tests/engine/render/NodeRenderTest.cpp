/*
 * Draws progress bars, render textures and particles on the 100 × 100 fixture surface and checks
 * single pixels whose colours follow from the geometry. The bar and render texture tests use
 * draw(), which shows a scene without moving time on. The particle test runs the Director's main
 * loop instead, because emission, ageing and removal need time steps.
 */
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/2d/ProgressTimer.h"
#include "engine/2d/RenderTexture.h"
#include "engine/2d/Scene.h"
#include "engine/2d/Sprite.h"

using namespace engine;

using NodeRenderTest = RenderFixture;

TEST_F(NodeRenderTest, BarProgressShowsThePartItsMidpointAndRateSay) {
    struct Case {
        Point midpoint, rate;
        // The midpoint is the edge the bar grows from and the rate picks the axis that shrinks; a
        // rate of 0 keeps the full extent. At 50 % the first case shows x 20..50, the second x
        // 50..80 and the third y 40..50, with probes on both sides of each cut.
        std::vector<Probe> probes;
    };
    // A 60 × 20 bar centred at (50, 50) at 50 %: x 20..80, y 40..60.
    std::vector<Case> cases = {
        {{0, 0.5f}, {1, 0}, {{25, 50, kRed}, {45, 50, kRed}, {55, 50, kBlack}, {75, 50, kBlack}}},
        {{1, 0.5f}, {1, 0}, {{25, 50, kBlack}, {45, 50, kBlack}, {55, 50, kRed}, {75, 50, kRed}}},
        {{0.5f, 0}, {0, 1}, {{50, 42, kRed}, {50, 48, kRed}, {50, 52, kBlack}, {50, 58, kBlack}}},
    };
    for (const Case& c : cases) {
        Scene* scene = Scene::create();
        ProgressTimer* bar = ProgressTimer::create(Sprite::createWithTexture(solid(60, 20, kRed)));
        bar->setType(ProgressTimer::Type::Bar);
        bar->setMidpoint(c.midpoint);
        bar->setBarChangeRate(c.rate);
        bar->setPercentage(50);
        bar->setPosition(50, 50);
        scene->addChild(bar);
        draw(scene);
        SCOPED_TRACE(testing::Message() << "midpoint " << c.midpoint.x << "," << c.midpoint.y);
        expect(c.probes);
    }
}

// Drawn into outside any frame, even before the first one, as game callbacks do.
TEST_F(NodeRenderTest, RenderTextureKeepsWhatWasDrawnAndShowsItFlippedUpright) {
    RenderTexture* rt = RenderTexture::create(100, 100);
    ASSERT_NE(rt, nullptr);
    Sprite* top = Sprite::createWithTexture(solid(100, 20, kGreen));
    top->setPosition(50, 80);
    // Clearing to zero alpha leaves the undrawn part transparent, so the black of the frame shows
    // through it.
    rt->beginWithClear(Color4B{0, 0, 0, 0});
    top->visit();
    rt->end();

    Scene* scene = Scene::create();
    Sprite* shown = Sprite::createWithTexture(rt->getTexture());
    // The texture's rows run the other way up: without the flip, the green band at y 70..90 would
    // appear at y 10..30.
    shown->setFlipY(true);
    shown->setPosition(50, 50);
    scene->addChild(shown);
    draw(scene);
    expect({{50, 80, kGreen}, {50, 20, kBlack}, {50, 50, kBlack}});

    // begin() without a clear adds to what is there.
    Sprite* bottom = Sprite::createWithTexture(solid(100, 20, kBlue));
    bottom->setPosition(50, 20);
    rt->begin();
    bottom->visit();
    rt->end();
    // The same sprite shows the new blue band, because it uses the render texture's own texture
    // and not an earlier copy.
    draw(scene);
    expect({{50, 80, kGreen}, {50, 20, kBlue}});
}

TEST_F(NodeRenderTest, AdditiveEmitterLightsItsAreaAndRemovesItselfWhenDone) {
    Scene* scene = Scene::create();
    Sprite* under = Sprite::createWithTexture(solid(100, 100, Color4B{60, 0, 0, 255}));
    under->setPosition(50, 50);
    scene->addChild(under);
    ParticleSystem* sparks = ParticleSystem::create(200);
    sparks->duration = 0.5f;
    // 400 particles a second living 0.5 seconds make 200 alive at once, which is the capacity
    // given to create().
    sparks->emissionRate = 400;
    sparks->life = 0.5f;
    sparks->angle = 90;
    sparks->speed = 20;
    sparks->startSize = 12;
    sparks->endSize = 4;
    sparks->startColor = Color4F{0, 1, 0, 1};
    sparks->endColor = Color4F{0, 1, 0, 1};
    sparks->setBlendAdditive(true);
    sparks->setAutoRemoveOnFinish(true);
    sparks->setPosition(50, 30);
    scene->addChild(sparks, 1, 9);
    Director* d = Director::getInstance();
    d->runWithScene(scene);
    // 15 steps are 0.25 seconds, half of the emitter's duration, so it is still emitting when the
    // pixels are read.
    for (int i = 0; i < 15; ++i) d->mainLoop(1.0f / 60);
    ASSERT_TRUE(surface_->readPixels(pixels_));
    // Additive: the red underneath stays and green is added on top of it.
    Color4B lit = at(50, 33);
    EXPECT_GT(lit.g, 100);
    EXPECT_GE(lit.r, 55);
    EXPECT_PRED2(sameColour, at(5, 95), (Color4B{60, 0, 0, 255}));
    // 90 more steps bring the time to 1.75 seconds, past the 0.5 of emission plus the 0.5 of the
    // last particle's life. The emitter is looked up by its tag, since the pointer may no longer
    // be valid after removal.
    for (int i = 0; i < 90; ++i) d->mainLoop(1.0f / 60);
    EXPECT_EQ(scene->getChildByTag(9), nullptr);
}
