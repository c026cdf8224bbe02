/*
 * Checks the arithmetic that fits a fixed design size into a window at one scale and centres it
 * between bars. showAll picks the rectangle, windowToDesign takes window points back through it,
 * and Director has to report the same rectangle. The last test draws a red layer through it and
 * reads the pixels back, so it is skipped where no surface can be created.
 */
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "engine/2d/LayerColor.h"
#include "engine/2d/Scene.h"
#include "engine/render/WindowViewport.h"

using namespace engine;

TEST(WindowViewportTest, ShowAllLetterBoxesA16By9Window) {
    struct Case {
        int w, h;
        PixelRect expected;
    };
    // The smaller ratio is the scale: 1920 / 480 = 4 but 1080 / 320 = 3.375, so the width is 480 ×
    // 3.375 = 1620 and each bar is (1920 − 1620) / 2 = 150.
    std::vector<Case> cases = {
        {1920, 1080, {150, 0, 1620, 1080}},  // 16:9 is wider than 3:2: bars left and right
        {1280, 720, {100, 0, 1080, 720}},
        {960, 640, {0, 0, 960, 640}},   // exact fit
        {960, 800, {0, 80, 960, 640}},  // taller: bars top and bottom
    };
    for (const Case& c : cases) {
        PixelRect r = WindowViewport::showAll(c.w, c.h, 480, 320);
        EXPECT_EQ(r.x, c.expected.x) << c.w << "x" << c.h;
        EXPECT_EQ(r.y, c.expected.y) << c.w << "x" << c.h;
        EXPECT_EQ(r.width, c.expected.width) << c.w << "x" << c.h;
        EXPECT_EQ(r.height, c.expected.height) << c.w << "x" << c.h;
    }
}

TEST(WindowViewportTest, WindowPointsMapToDesignPointsAndBarsAreOutside) {
    PixelRect vp = WindowViewport::showAll(1920, 1080, 480, 320);
    float x = 0, y = 0;
    // Across, (960 − 150) / 3.375 = 240; up, (1080 − 540) / 3.375 = 160.
    EXPECT_TRUE(WindowViewport::windowToDesign(vp, 1080, 480, 320, 960, 540, x, y));
    EXPECT_FLOAT_EQ(x, 240);
    EXPECT_FLOAT_EQ(y, 160);
    // Window rows count from the top; the design's from the bottom.
    EXPECT_TRUE(WindowViewport::windowToDesign(vp, 1080, 480, 320, 150, 1080, x, y));
    EXPECT_FLOAT_EQ(x, 0);
    EXPECT_FLOAT_EQ(y, 0);
    EXPECT_FALSE(WindowViewport::windowToDesign(vp, 1080, 480, 320, 40, 540, x, y));
}

TEST(WindowViewportTest, DirectorAgreesWithTheViewport) {
    Director* d = Director::getInstance();
    d->setDesignResolutionSize(480, 320, ResolutionPolicy::ShowAll);
    d->setFrameSize(1920, 1080);
    Rect r = d->getViewportRect();
    PixelRect p = WindowViewport::showAll(1920, 1080, 480, 320);
    EXPECT_NEAR(r.origin.x, p.x, 0.5f);
    EXPECT_NEAR(r.origin.y, p.y, 0.5f);
    EXPECT_NEAR(r.size.width, p.width, 0.5f);
    EXPECT_NEAR(r.size.height, p.height, 0.5f);
    // The Director is a singleton, so the design and frame sizes set here would otherwise reach
    // later tests.
    d->reset();
}

// The bars stay black and the design area fills the rest.
TEST(WindowViewportTest, LetterBoxedFrameDrawsBarsBlack) {
    auto surface = SurfaceRenderer::create(160, 90, 1.0f);
    if (!surface) GTEST_SKIP() << "no OpenGL ES through EGL";
    surface->setDesign(48, 32, 1.0f);
    PixelRect vp = WindowViewport::showAll(160, 90, 48, 32);
    surface->setViewport(vp, 160, 90);
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B{255, 0, 0, 255}, 48, 32));
    surface->beginFrame();
    scene->visit(*surface, AffineTransform::identity(), 1.0f);
    surface->endFrame();
    // Read the whole frame, bars included.
    surface->setViewport({0, 0, 160, 90}, 160, 90);
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    ASSERT_TRUE(surface->readViewport(px, w, h));
    // Takes y from the bottom, as the design does, and turns it into a row of a buffer stored top
    // row first.
    auto red = [&](int x, int y) { return px[(size_t(h - 1 - y) * w + x) * 4] > 200; };
    // The scale 90 / 32 = 2.8125 makes the area 135 wide and leaves 12.5 a side, held as 12. Red
    // therefore fills columns 12 to 146.
    EXPECT_EQ(vp.x, 12);
    EXPECT_FALSE(red(5, 45));
    EXPECT_TRUE(red(13, 45));
    EXPECT_TRUE(red(80, 1));
    EXPECT_TRUE(red(146, 88));
    EXPECT_FALSE(red(150, 45));
    Director::getInstance()->reset();
}
