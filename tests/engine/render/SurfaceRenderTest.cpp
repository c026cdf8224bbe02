#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "engine/2d/LayerColor.h"
#include "engine/2d/Scene.h"
#include "engine/2d/Sprite.h"

using namespace engine;

using SurfaceRenderTest = RenderFixture;

TEST_F(SurfaceRenderTest, SpriteLandsWherePositionAndAnchorSay) {
    struct Case {
        Point anchor;
        std::vector<Probe> probes;
    };
    // A 20 × 20 sprite at (50, 50).
    std::vector<Case> cases = {
        {{0, 0}, {{52, 52, kRed}, {68, 68, kRed}, {48, 48, kBlack}, {72, 60, kBlack}}},
        {{0.5f, 0.5f}, {{42, 42, kRed}, {58, 58, kRed}, {38, 50, kBlack}, {62, 50, kBlack}}},
        {{1, 1}, {{32, 32, kRed}, {48, 48, kRed}, {52, 52, kBlack}, {28, 40, kBlack}}},
    };
    for (const Case& c : cases) {
        Scene* scene = Scene::create();
        Sprite* s = Sprite::createWithTexture(solid(20, 20, kRed));
        s->setAnchorPoint(c.anchor);
        s->setPosition(50, 50);
        scene->addChild(s);
        draw(scene);
        SCOPED_TRACE(testing::Message() << "anchor " << c.anchor.x << "," << c.anchor.y);
        expect(c.probes);
    }
}

TEST_F(SurfaceRenderTest, TextureRectangleShowsOnlyItsPart) {
    // A 30 × 10 strip: red, green, blue thirds; the sprite shows the middle one.
    std::vector<uint8_t> px(30 * 10 * 4);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 30; ++x) {
            uint8_t* p = &px[size_t(y * 30 + x) * 4];
            p[x / 10] = 255;
            p[3] = 255;
        }
    Scene* scene = Scene::create();
    Sprite* s = Sprite::createWithTexture(Texture2D::createWithPixels(30, 10, px), Rect(10, 0, 10, 10));
    s->setScale(4.0f);
    s->setPosition(50, 50);
    scene->addChild(s);
    draw(scene);
    // Probes stay off the edges, where linear filtering blends in the neighbouring texels.
    expect({{35, 35, kGreen}, {50, 50, kGreen}, {65, 65, kGreen}, {28, 50, kBlack}, {72, 50, kBlack}});
}

TEST_F(SurfaceRenderTest, HigherZCoversLowerAndInvisibleNodesDrawNothing) {
    Scene* scene = Scene::create();
    Sprite* top = Sprite::createWithTexture(solid(40, 40, kRed));
    Sprite* bottom = Sprite::createWithTexture(solid(40, 40, kBlue));
    top->setPosition(40, 50);
    bottom->setPosition(60, 50);
    // Added first but drawn last: z wins over the order of adding.
    scene->addChild(top, 2);
    scene->addChild(bottom, 1);
    Sprite* hidden = Sprite::createWithTexture(solid(10, 10, kGreen));
    hidden->setPosition(50, 50);
    hidden->setVisible(false);
    scene->addChild(hidden, 3);
    draw(scene);
    expect({{50, 50, kRed}, {25, 50, kRed}, {75, 50, kBlue}, {5, 5, kBlack}});
}

TEST_F(SurfaceRenderTest, OpacityColourFlipRotationAndScaleAct) {
    Scene* scene = Scene::create();

    Sprite* faded = Sprite::createWithTexture(solid(20, 20, kWhite));
    faded->setPosition(15, 85);
    faded->setOpacity(128);
    scene->addChild(faded);

    Sprite* tinted = Sprite::createWithTexture(solid(20, 20, kWhite));
    tinted->setPosition(45, 85);
    tinted->setColor(Color3B{0, 255, 0});
    scene->addChild(tinted);

    // Left half red, right half blue; flipped it shows blue on the left.
    std::vector<uint8_t> px(20 * 10 * 4);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) {
            uint8_t* p = &px[size_t(y * 20 + x) * 4];
            p[0] = x < 10 ? 255 : 0;
            p[2] = x < 10 ? 0 : 255;
            p[3] = 255;
        }
    Sprite* flipped = Sprite::createWithTexture(Texture2D::createWithPixels(20, 10, px));
    flipped->setPosition(80, 85);
    flipped->setFlipX(true);
    scene->addChild(flipped);

    // A 40 × 6 bar turned a quarter stands upright.
    Sprite* turned = Sprite::createWithTexture(solid(40, 6, kRed));
    turned->setPosition(20, 35);
    turned->setRotation(90);
    scene->addChild(turned);

    Sprite* scaled = Sprite::createWithTexture(solid(10, 10, kBlue));
    scaled->setPosition(70, 35);
    scaled->setScale(2.0f);
    scene->addChild(scaled);

    draw(scene);
    expect({{15, 85, {128, 128, 128, 255}},
            {45, 85, kGreen},
            {74, 85, kBlue},
            {86, 85, kRed},
            {20, 52, kRed},
            {20, 18, kRed},
            {35, 35, kBlack},
            {61, 26, kBlue},
            {79, 44, kBlue},
            {58, 35, kBlack}});
}

TEST_F(SurfaceRenderTest, ColourLayerCoversItsRectangle) {
    Scene* scene = Scene::create();
    LayerColor* layer = LayerColor::create(Color4B{0, 255, 0, 255}, 30, 20);
    layer->setPosition(10, 10);
    scene->addChild(layer);
    LayerColor* half = LayerColor::create(Color4B{255, 0, 0, 128}, 20, 20);
    half->setPosition(60, 60);
    scene->addChild(half);
    draw(scene);
    expect({{11, 11, kGreen},
            {38, 28, kGreen},
            {9, 11, kBlack},
            {41, 15, kBlack},
            {15, 31, kBlack},
            {70, 70, {128, 0, 0, 255}},
            {81, 70, kBlack}});
}

TEST_F(SurfaceRenderTest, MissingImageShowsThePlaceholderChecker) {
    Scene* scene = Scene::create();
    Sprite* s = Sprite::create("no-such-image.png");
    ASSERT_NE(s, nullptr);
    s->setAnchorPoint(Point(0, 0));
    s->setPosition(0, 0);
    scene->addChild(s);
    draw(scene);
    int magenta = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            Color4B c = at(x, y);
            if (c.r > 200 && c.b > 200 && c.g < 50) ++magenta;
        }
    EXPECT_GT(magenta, 100);
}

TEST_F(SurfaceRenderTest, LinesAndClipsDrawWhereAsked) {
    surface_->beginFrame();
    float line[] = {0, 20.5f, 100, 20.5f};  // through the centres of pixel row 20
    surface_->drawLines(line, 2, kGreen, 1.0f);
    // A hairline is widened to one pixel so it never vanishes; a strip turns its corner.
    float hair[] = {10, 80.5f, 50.5f, 80.5f, 50.5f, 95};
    surface_->drawLines(hair, 3, kBlue, 0.1f);
    surface_->pushClip(50, 50, 20, 20);
    Quad q;
    q.bl = {0, 0, 0, 0, kRed};
    q.br = {100, 0, 1, 0, kRed};
    q.tl = {0, 100, 0, 1, kRed};
    q.tr = {100, 100, 1, 1, kRed};
    surface_->drawQuads(nullptr, &q, 1, kBlendAlpha);
    surface_->popClip();
    surface_->endFrame();
    ASSERT_TRUE(surface_->readPixels(pixels_));
    expect({{10, 20, kGreen},
            {90, 20, kGreen},
            {10, 23, kBlack},
            {60, 60, kRed},
            {45, 60, kBlack},
            {60, 75, kBlack},
            {30, 80, kBlue},
            {50, 90, kBlue},
            {30, 82, kBlack}});
}

// The payline mask: a line drawn into a render target with (one, zero), then a
// frame with a transparent middle drawn over it with (destination alpha, zero)
// cuts the line where the frame is transparent.
TEST_F(SurfaceRenderTest, RenderTargetMaskCutsWhereTheMaskIsTransparent) {
    RefPtr<Texture2D> target = solid(100, 100, Color4B{0, 0, 0, 0});
    target->setRenderTarget(true);

    std::vector<uint8_t> frame(40 * 40 * 4, 0);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            if (x < 5 || x >= 35 || y < 5 || y >= 35) {
                uint8_t* p = &frame[size_t(y * 40 + x) * 4];
                p[0] = p[1] = p[3] = 255;  // opaque yellow border
            }
    Scene* content = Scene::create();
    Sprite* lineSprite = Sprite::createWithTexture(solid(100, 10, kRed));
    lineSprite->setPosition(50, 70);
    lineSprite->setBlendFunc({BlendFactor::One, BlendFactor::Zero});
    content->addChild(lineSprite);
    Sprite* mask = Sprite::createWithTexture(Texture2D::createWithPixels(40, 40, frame));
    mask->setPosition(50, 70);
    mask->setBlendFunc({BlendFactor::DstAlpha, BlendFactor::Zero});
    content->addChild(mask);

    surface_->beginFrame();
    surface_->beginRenderTarget(target.get(), true, Color4B{0, 0, 0, 0});
    content->visit(*surface_, AffineTransform::identity(), 1.0f);
    surface_->endRenderTarget();
    // Shown the way the game shows it: centred, flipped vertically.
    Scene* scene = Scene::create();
    Sprite* shown = Sprite::createWithTexture(target.get());
    shown->setPosition(50, 50);
    shown->setFlipY(true);
    scene->addChild(shown);
    scene->visit(*surface_, AffineTransform::identity(), 1.0f);
    surface_->endFrame();
    ASSERT_TRUE(surface_->readPixels(pixels_));

    expect({
        {10, 70, kRed},                // the line outside the frame
        {50, 70, kBlack},              // cut inside the frame's transparent middle
        {32, 70, {255, 255, 0, 255}},  // the frame's border where the line was
        {10, 30, kBlack},              // upright: the line is not mirrored into the lower half
    });
}

// Unscaled art on whole pixels is copied texel for texel; anything else is
// filtered. A one-pixel checker shows the difference.
TEST_F(SurfaceRenderTest, PixelAlignedArtIsExactAndOffPixelArtIsFiltered) {
    std::vector<uint8_t> px(16 * 16 * 4);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            uint8_t v = (x + y) % 2 ? 255 : 0;
            uint8_t* p = &px[size_t(y * 16 + x) * 4];
            p[0] = p[1] = p[2] = v;
            p[3] = 255;
        }
    Texture2D* checker = Texture2D::createWithPixels(16, 16, px);
    Scene* scene = Scene::create();
    Sprite* aligned = Sprite::createWithTexture(checker);
    aligned->setAnchorPoint(Point(0, 0));
    aligned->setPosition(10, 10);
    scene->addChild(aligned);
    Sprite* flipped = Sprite::createWithTexture(checker);
    flipped->setAnchorPoint(Point(0, 0));
    flipped->setPosition(40, 10);
    flipped->setFlipX(true);
    scene->addChild(flipped);
    Sprite* half = Sprite::createWithTexture(checker);
    half->setAnchorPoint(Point(0, 0));
    half->setPosition(70.5f, 10);
    scene->addChild(half);
    draw(scene);
    for (int y = 12; y < 24; ++y)
        for (int x = 12; x < 24; ++x) {
            Color4B c = at(x, y);
            EXPECT_TRUE(c.r == 0 || c.r == 255) << x << "," << y << " " << c;
            EXPECT_NE(c.r, at(x + 1, y).r) << x << "," << y;
            EXPECT_TRUE(at(x + 30, y).r == 0 || at(x + 30, y).r == 255) << x + 30 << "," << y;
        }
    // Half a pixel off: every pixel is a mix of a black and a white texel.
    for (int x = 72; x < 84; ++x) {
        Color4B c = at(x, 15);
        EXPECT_GT(c.r, 60) << x;
        EXPECT_LT(c.r, 195) << x;
    }
}

// The screen's alpha must stay 1 under every blend (the read-back and any
// destination-alpha blend rely on it), whichever of the renderer's paths
// writes or masks it; the colour must be the blend's.
TEST_F(SurfaceRenderTest, BlendsGiveTheirColourAndKeepTheScreenOpaque) {
    struct Case {
        const char* name;
        BlendFunc blend;
        Color4B expected;  // half-transparent red over grey 100
    };
    const Case cases[] = {
        {"premultiplied", kBlendPremultiplied, {178, 50, 50, 255}},
        {"straight alpha", kBlendAlpha, {178, 50, 50, 255}},
        {"additive", kBlendAdditive, {228, 100, 100, 255}},
        {"one, one", {BlendFactor::One, BlendFactor::One}, {228, 100, 100, 255}},
        {"copy", {BlendFactor::One, BlendFactor::Zero}, {128, 0, 0, 255}},
        {"zero, source colour", {BlendFactor::Zero, BlendFactor::SrcColor}, {50, 0, 0, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene* scene = Scene::create();
        Sprite* grey = Sprite::createWithTexture(solid(100, 100, {100, 100, 100, 255}));
        grey->setAnchorPoint(Point(0, 0));
        scene->addChild(grey);
        Sprite* red = Sprite::createWithTexture(solid(40, 40, {255, 0, 0, 128}));
        red->setPosition(50, 50);
        red->setBlendFunc(c.blend);
        scene->addChild(red, 1);
        draw(scene);
        expect({{50, 50, c.expected}, {10, 10, {100, 100, 100, 255}}});
        EXPECT_EQ(at(50, 50).a, 255);
        EXPECT_EQ(at(10, 10).a, 255);
    }
}

// The context goes away with every texture and shader in it, as a phone's
// does; after the rebuild the same tree draws the same picture, its textures
// uploaded again from their pixels.
TEST_F(SurfaceRenderTest, ALostContextRebuiltDrawsTheSamePicture) {
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B{0, 0, 255, 255}, 100, 60));
    Sprite* s = Sprite::createWithTexture(solid(20, 20, kRed));
    s->setPosition(50, 50);
    scene->addChild(s);
    Sprite* half = Sprite::createWithTexture(solid(10, 10, Color4B{0, 255, 0, 128}));
    half->setPosition(20, 20);
    scene->addChild(half);
    draw(scene);
    std::vector<uint8_t> before = pixels_;
    expect({{50, 50, kRed}, {80, 20, Color4B{0, 0, 255, 255}}});

    surface_->loseContext();
    EXPECT_FALSE(surface_->hasContext());
    ASSERT_TRUE(surface_->restoreContext());
    EXPECT_TRUE(surface_->hasContext());
    draw(scene);
    EXPECT_EQ(pixels_, before);
    // A texture that changes after the rebuild still shows its new pixels.
    Texture2D* t = s->getTexture();
    for (size_t i = 0; i < t->mutablePixels().size(); i += 4) t->mutablePixels()[i] = 0;
    t->markChanged();
    draw(scene);
    EXPECT_PRED2(sameColour, at(50, 50), (Color4B{0, 0, 0, 255}));
}
