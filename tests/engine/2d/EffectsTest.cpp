/*
 * Checks the visual nodes and the notification centre by driving real frames and reading what was
 * sent to the renderer. The fixture puts a recording renderer in the director and runs an empty
 * scene; a test adds nodes to it, advances time through the harness, then compares the recorded
 * quads, blends, targets and lines with values worked out by hand. Labels are measured with a
 * counting rasterizer in place of a real font. The rounding and notification tests need no
 * renderer.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/2d/DrawNode.h"
#include "engine/2d/Label.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/2d/ProgressTimer.h"
#include "engine/2d/RenderTexture.h"
#include "engine/2d/RoundToByte.h"
#include "engine/2d/Scene.h"
#include "engine/2d/Sprite.h"
#include "engine/base/NotificationCenter.h"
#include "engine/base/String.h"
#include "engine/director/Director.h"
#include "support/Harness.h"
#include "support/RecordingRenderer.h"

using namespace engine;

namespace {

// Makes an opaque white texture of four bytes per pixel. The cast comes first so that the product
// is computed in size_t.
Texture2D* solid(int w, int h) {
    return Texture2D::createWithPixels(w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4, 255));
}

// Members are destroyed in reverse order, so the renderer goes before the harness. TearDown
// therefore takes it out of the director first, or the director would keep a pointer to a dead
// object while the harness shuts down.
struct EffectsFixture : ::testing::Test {
    harness::Harness h;
    harness::RecordingRenderer r;
    Scene* scene = nullptr;
    void SetUp() override {
        h.director()->setRenderer(&r);
        scene = Scene::create();
        h.run(scene);
    }
    void TearDown() override { h.director()->setRenderer(nullptr); }
};

// Stands in for a font engine: it counts calls and returns a blank texture of predictable size.
// Without a box, a character is half the font size wide, so "100" at size 10 and scale 1 gives 15
// by 10. The texture is in scaled pixels, while the returned size is divided back to unscaled
// units.
struct CountingRasterizer : TextRasterizer {
    int calls = 0;
    Result rasterize(const std::string& text, const std::string&, float fontSize, const Size& box,
                     TextAlignment, float scale) override {
        ++calls;
        int w = static_cast<int>((box.width > 0 ? box.width : text.size() * fontSize / 2) * scale);
        int h = static_cast<int>(fontSize * scale);
        // Empty text without a box would be zero pixels wide; the texture is kept at one pixel at
        // least.
        return {solid(std::max(1, w), std::max(1, h)), Size(w / scale, h / scale)};
    }
};

}  // namespace

TEST_F(EffectsFixture, BarProgressCutsTheSpriteFromTheMidpoint) {
    ProgressTimer* bar = ProgressTimer::create(Sprite::createWithTexture(solid(100, 10)));
    bar->setType(ProgressTimer::Type::Bar);
    bar->setMidpoint(Point(0, 0));
    bar->setBarChangeRate(Point(1, 0));
    bar->setAnchorPoint(Point(0, 0));
    bar->setPosition(10, 20);
    scene->addChild(bar);
    struct Case {
        float percent;
        float minX, maxX;
    };
    // The sprite is 100 wide and starts at x = 10, so 25 percent ends at 35. The value 150 must
    // draw the same as 100.
    for (const Case& c : {Case{0, 0, 0}, Case{25, 0, 0.25f}, Case{100, 0, 1}, Case{150, 0, 1}}) {
        bar->setPercentage(c.percent);
        h.frames(1);
        if (bar->getPercentage() == 0) {
            EXPECT_TRUE(r.draws.empty());
            continue;
        }
        ASSERT_EQ(r.draws.size(), 1u) << c.percent;
        const Quad& q = r.draws[0].quads[0];
        EXPECT_FLOAT_EQ(q.bl.x, 10 + 100 * c.minX);
        EXPECT_FLOAT_EQ(q.br.x, 10 + 100 * c.maxX) << c.percent;
        // The texture coordinate is cut at the same fraction as the shape, so the picture is
        // cropped and not squeezed.
        EXPECT_FLOAT_EQ(q.br.u, c.maxX);
        EXPECT_FLOAT_EQ(q.tl.y, 30);
    }
    // From a midpoint in the centre the bar grows both ways: half the width, 0.25 on each side of
    // 0.5.
    bar->setMidpoint(Point(0.5f, 0));
    bar->setPercentage(50);
    EXPECT_FLOAT_EQ(bar->visibleBarFraction().getMinX(), 0.25f);
    EXPECT_FLOAT_EQ(bar->visibleBarFraction().getMaxX(), 0.75f);

    // The two corners split the right half into three pieces: twelve o'clock to the first corner,
    // the side between the corners, and the second corner to six o'clock.
    bar->setType(ProgressTimer::Type::Radial);
    bar->setMidpoint(Point(0.5f, 0.5f));
    bar->setPercentage(50);
    h.frames(1);
    ASSERT_EQ(r.draws.size(), 1u);
    EXPECT_EQ(r.draws[0].quads.size(), 3u) << "half a turn from twelve o'clock passes two corners";
}

TEST_F(EffectsFixture, EmitterRunsItsDurationAndRemovesItselfWhenEmpty) {
    ParticleSystem* sparks = ParticleSystem::create(30);
    sparks->duration = 4.0f;
    sparks->emissionRate = 10;
    sparks->life = 0.5f;
    sparks->speed = 20;
    sparks->posVar = Point(36, 0);
    sparks->startColor = Color4F(17 / 255.0f, 220 / 255.0f, 208 / 255.0f, 0);
    sparks->endColor = sparks->startColor;
    sparks->setBlendAdditive(true);
    sparks->setAutoRemoveOnFinish(true);
    sparks->setPosition(200, 100);
    scene->addChild(sparks);
    h.step(1.0f);
    EXPECT_GT(sparks->getParticleCount(), 3u);
    EXPECT_LE(sparks->getParticleCount(), 6u) << "10 per second living half a second";
    ASSERT_FALSE(r.draws.empty());
    EXPECT_EQ(r.draws.back().blend, kBlendAdditive);
    EXPECT_EQ(r.draws.back().quads[0].bl.color.a, 0) << "the start alpha is used as given";
    // This brings the total to the 4 second duration. Emission has ended, but particles born in
    // the last half second still live, so the node must stay in the scene.
    h.step(3.0f);
    EXPECT_FALSE(sparks->isActive());
    EXPECT_EQ(scene->getChildrenCount(), 1u);
    // One second is longer than the half second of life, so the last particles die and the node
    // removes itself.
    h.step(1.0f);
    EXPECT_EQ(scene->getChildrenCount(), 0u) << "gone once the last particle died";
}

// Colours go to bytes without lround; the values next to every half, where a
// float "+ 0.5" would go wrong, must still round as lround does.
TEST(RoundToByte, MatchesLroundNextToEveryHalf) {
    for (int k = 0; k <= 255; ++k) {
        // Starts four floats below the half and walks eight values up: four below it, the half
        // itself and three above. For k = 255 the walk is empty because its values exceed 255;
        // just the whole number is checked.
        float v = std::nextafter(k + 0.5f, 0.0f);
        for (int i = 0; i < 3; ++i) v = std::nextafter(v, 0.0f);
        for (int i = 0; i < 8 && v < 255.0f; ++i, v = std::nextafter(v, 256.0f))
            ASSERT_EQ(roundToByte(v), static_cast<uint8_t>(std::lround(v))) << v;
        ASSERT_EQ(roundToByte(static_cast<float>(k)), k);
    }
}

// A particle without spin is drawn as a square around its position; a spun
// one is turned clockwise by its angle.
TEST_F(EffectsFixture, ParticleQuadsAreSquaresTurnedByTheirSpin) {
    struct Case {
        float spin;
        Point bl;  // relative to the particle
    };
    // Turning the corner (-5, -5) clockwise by 90 degrees, with y pointing up, gives (-5, 5).
    const Case cases[] = {{0, Point(-5, -5)}, {90, Point(-5, 5)}};
    for (const Case& c : cases) {
        ParticleSystem* p = ParticleSystem::create(1);
        // The high rate brings the particle out within the first frame, and the total of 1 keeps
        // it alone.
        p->emissionRate = 100;
        p->life = 10;
        p->startSize = 10;
        p->startSpin = p->endSpin = c.spin;
        p->startColor = p->endColor = Color4F(1, 0.5f, 0, 1);
        p->setPosition(200, 100);
        scene->addChild(p);
        h.frames(1);
        ASSERT_FALSE(r.draws.empty());
        ASSERT_EQ(r.draws.back().quads.size(), 1u);
        const Quad& q = r.draws.back().quads[0];
        EXPECT_NEAR(q.bl.x, 200 + c.bl.x, 1e-4) << "spin " << c.spin;
        EXPECT_NEAR(q.bl.y, 100 + c.bl.y, 1e-4) << "spin " << c.spin;
        // The top right corner lies opposite the bottom left one, so its offset is the same with
        // the sign reversed.
        EXPECT_NEAR(q.tr.x, 200 - c.bl.x, 1e-4) << "spin " << c.spin;
        EXPECT_NEAR(q.tr.y, 100 - c.bl.y, 1e-4) << "spin " << c.spin;
        // Half of 255 is 127.5, which rounds up to 128.
        EXPECT_EQ(q.bl.color.g, 128);
        EXPECT_EQ(q.bl.color.a, 255);
        p->removeFromParent();
    }
}

TEST_F(EffectsFixture, RenderTextureDrawsBetweenBeginAndEndAndShowsAsASprite) {
    RenderTexture* rt = RenderTexture::create(480, 320);
    ASSERT_NE(rt, nullptr);
    Sprite* pattern = Sprite::createWithTexture(solid(10, 10));
    pattern->setBlendFunc(BlendFunc{BlendFactor::One, BlendFactor::Zero});
    pattern->setPosition(50, 50);
    // The pattern has no parent to hold it, so the test holds its own reference until the drawing
    // has been checked.
    pattern->retain();
    rt->begin();
    pattern->visit();
    rt->end();
    ASSERT_EQ(r.targets.size(), 1u);
    EXPECT_EQ(r.targets[0], rt->getTexture());
    ASSERT_EQ(r.draws.size(), 1u);
    // Target 1 is the texture bound by begin(); target 0, expected further down, is the screen.
    EXPECT_EQ(r.draws[0].target, 1);
    EXPECT_EQ(r.draws[0].blend, (BlendFunc{BlendFactor::One, BlendFactor::Zero}));
    EXPECT_FLOAT_EQ(r.draws[0].quads[0].bl.x, 45);
    pattern->release();

    // The blend belongs to the sprite that shows the texture; it is separate from the blend the
    // pattern used while being drawn into it.
    rt->getSprite()->setBlendFunc(BlendFunc{BlendFactor::DstColor, BlendFactor::Zero});
    scene->addChild(rt);
    rt->setPosition(240, 160);
    h.frames(1);
    ASSERT_EQ(r.draws.size(), 1u);
    EXPECT_EQ(r.draws[0].texture, rt->getTexture());
    EXPECT_EQ(r.draws[0].target, 0);
    EXPECT_EQ(r.draws[0].blend.src, BlendFactor::DstColor);
    // A size too large for a texture gives null, so a caller has to check the result of create.
    EXPECT_EQ(RenderTexture::create(100000, 10), nullptr);
}

TEST_F(EffectsFixture, LabelsRasterizeOnlyWhenTheTextChanges) {
    Label* plain = Label::create("Exit Lucktown ?", "Arial", 15, Size(176, 35), TextAlignment::Center);
    EXPECT_EQ(plain->getContentSize(), Size(176, 35)) << "no rasterizer: the box";
    EXPECT_EQ(Label::create("1,000", "Arial", 10)->getContentSize(), Size(25, 12));

    CountingRasterizer raster;
    TextRasterizer::install(&raster);
    Label* label = Label::create("100", "Arial", 10);
    scene->addChild(label);
    EXPECT_EQ(raster.calls, 1);
    // Colour and opacity are applied when the quad is drawn, and setting an equal string changes
    // nothing, so none of these three calls needs a new texture.
    label->setColor(Color3B{226, 226, 226});
    label->setOpacity(100);
    label->setString("100");
    EXPECT_EQ(raster.calls, 1);
    // A new string and a new font size each cost one rasterization, which takes the count from 1
    // to 3.
    label->setString("1,100");
    label->setFontSize(12);
    EXPECT_EQ(raster.calls, 3);
    EXPECT_EQ(label->getString(), "1,100");
    h.frames(1);
    ASSERT_EQ(r.draws.size(), 1u);
    EXPECT_EQ(r.draws[0].quads[0].bl.color.r, 226);
    // The rasterizer is a local object, so it must be uninstalled before it goes out of scope.
    TextRasterizer::install(nullptr);
}

TEST_F(EffectsFixture, LineNodeDrawsInWorldSpace) {
    Node* price = Node::create();
    price->setPosition(100, 100);
    scene->addChild(price);
    DrawNode* strike = DrawNode::create();
    strike->drawLine(Point(0, 5), Point(40, 5), 3, Color4B{166, 166, 166, 255});
    price->addChild(strike);
    h.frames(1);
    ASSERT_EQ(r.lines.size(), 1u);
    // The points are stored as x, y pairs: (0, 5) and (40, 5) moved by the parent's (100, 100).
    EXPECT_EQ(r.lines[0].xy, (std::vector<float>{100, 105, 140, 105}));
    EXPECT_FLOAT_EQ(r.lines[0].width, 3);
}

TEST(Notifications, PostReachesObserversAndRemovalDuringPostIsSafe) {
    harness::Harness h;
    NotificationCenter* nc = NotificationCenter::getInstance();
    int a = 0, b = 0;
    std::string seen;
    // The addresses of these two integers serve as the observers' identities; their values are not
    // used.
    int ownerA = 0, ownerB = 0;
    nc->addObserver(&ownerA, "balance", [&](Ref* o) {
        ++a;
        if (auto* s = dynamic_cast<String*>(o)) seen = s->getString();
        // Removes the second observer while the post is still being delivered, so the delivery has
        // to cope with a list that changes under it.
        nc->removeObserver(&ownerB, "balance");
    });
    nc->addObserver(&ownerB, "balance", [&](Ref*) { ++b; });
    nc->postNotification("balance", String::create("500"));
    nc->postNotification("other");
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0) << "removed by an earlier observer of the same post";
    EXPECT_EQ(seen, "500");
    // The return value counts the registrations removed; the first owner had one.
    EXPECT_EQ(nc->removeAllObservers(&ownerA), 1u);
    nc->postNotification("balance");
    EXPECT_EQ(a, 1);
}
