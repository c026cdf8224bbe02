/*
 * Renders labels through the real font rasterizer and judges them by their lit pixels, since exact
 * glyph shapes are not fixed here. The fixture installs its rasterizer globally, labels created
 * afterwards use it, and draw() from the base fixture captures the frame that the helpers scan.
 * Most checks therefore use ranges for position and extent. Two tests look at the rasterizer more
 * directly, through its call count and its returned pixels.
 */
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "engine/2d/Label.h"
#include "engine/2d/Scene.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/render/TtfRasterizer.h"

using namespace engine;

class LabelRenderTest : public RenderFixture {
  protected:
    void SetUp() override {
        RenderFixture::SetUp();
        // GTEST_SKIP in the base SetUp returns from that function only, so this one must check and
        // stop by itself.
        if (IsSkipped()) return;
        TextRasterizer::install(&text_);
    }
    // The base goes first, so the Director is reset while a rasterizer is still installed. The
    // global pointer is then cleared before text_ is destroyed with the fixture.
    void TearDown() override {
        RenderFixture::TearDown();
        TextRasterizer::install(nullptr);
    }

    // Mean x of the lit pixels in rows [y0, y1), or -1 when none is lit.
    float litCentreX(int y0, int y1) const {
        double sum = 0;
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < kSize; ++x)
                if (at(x, y).r > 128) sum += x, ++n;
        return n ? float(sum / n) : -1.0f;
    }

    TtfRasterizer text_;
};

TEST_F(LabelRenderTest, FontNamesMapToLiberationFiles) {
    EXPECT_NE(text_.fontFile("Arial").find("LiberationSans-Regular.ttf"), std::string::npos);
    EXPECT_NE(text_.fontFile("Arial-BoldMT").find("LiberationSans-Bold.ttf"), std::string::npos);
}

TEST_F(LabelRenderTest, BoxAndAlignmentPlaceTheText) {
    struct Case {
        TextAlignment alignment;
        float minX, maxX;
    };
    // An 80 × 20 box with its bottom-left corner at (10, 40): left, centre, right.
    std::vector<Case> cases = {
        {TextAlignment::Left, 10, 25}, {TextAlignment::Center, 45, 55}, {TextAlignment::Right, 75, 90}};
    for (const Case& c : cases) {
        Scene* scene = Scene::create();
        Label* l = Label::create("II", "Arial", 14, Size(80, 20), c.alignment);
        ASSERT_NE(l, nullptr);
        l->setAnchorPoint(Point(0, 0));
        l->setPosition(10, 40);
        scene->addChild(l);
        EXPECT_FLOAT_EQ(l->getContentSize().width, 80);
        EXPECT_FLOAT_EQ(l->getContentSize().height, 20);
        draw(scene);
        // "II" is much narrower than the box, so its mean x shows the alignment: near 10 for left,
        // near 10 + 80 / 2 = 50 for centre, near 90 for right.
        float x = litCentreX(40, 60);
        EXPECT_GE(x, c.minX) << int(c.alignment);
        EXPECT_LE(x, c.maxX) << int(c.alignment);
        // Nothing outside the box.
        EXPECT_LT(litCentreX(0, 39), 0) << int(c.alignment);
        EXPECT_LT(litCentreX(61, 100), 0) << int(c.alignment);
    }
}

TEST_F(LabelRenderTest, LabelColourTintsTheText) {
    Scene* scene = Scene::create();
    Label* l = Label::create("MMMM", "Arial-BoldMT", 24);
    l->setColor(Color3B{255, 0, 0});
    l->setPosition(50, 50);
    scene->addChild(l);
    draw(scene);
    int red = 0, other = 0;
    for (int y = 35; y < 65; ++y)
        for (int x = 0; x < kSize; ++x) {
            Color4B c = at(x, y);
            // Untinted white text would have high green and count as other. Dim red edge pixels
            // fall in neither group, so smoothing does not upset the counts.
            if (c.r > 200 && c.g < 40) ++red;
            if (c.g > 100) ++other;
        }
    EXPECT_GT(red, 50);
    EXPECT_EQ(other, 0);
}

TEST_F(LabelRenderTest, UnchangedTextIsNotRenderedAgain) {
    Scene* scene = Scene::create();
    Label* l = Label::create("1,000", "Arial", 12);
    scene->addChild(l);
    // Read after creation, so the first rendering is already included. Ten draws and setting the
    // same string must add nothing.
    unsigned before = text_.rasterizeCount();
    for (int i = 0; i < 10; ++i) draw(scene);
    l->setString("1,000");
    draw(scene);
    EXPECT_EQ(text_.rasterizeCount(), before);
    l->setString("2,000");
    l->setFontSize(13);
    draw(scene);
    // One draw follows two changes, yet two renderings are expected: each setter renders at once.
    // Putting the work off until the draw would merge them into one and fail here.
    EXPECT_EQ(text_.rasterizeCount(), before + 2);
}

TEST_F(LabelRenderTest, MissingFontIsLoggedAndTheLabelStaysEmpty) {
    std::vector<std::string> lines;
    Log::setSink([&](const std::string& line) { lines.push_back(line); });
    TtfRasterizer broken("/no/fonts/here");
    TextRasterizer::install(&broken);
    Scene* scene = Scene::create();
    Label* l = Label::create("hello", "Arial", 12);
    ASSERT_NE(l, nullptr);
    scene->addChild(l);
    draw(scene);
    // The sink holds a reference to the local lines, so it must be removed before this test
    // returns.
    Log::resetSink();
    EXPECT_FALSE(lines.empty());
    EXPECT_LT(litCentreX(0, kSize), 0);
}

TEST_F(LabelRenderTest, TextWrapsInsideABoxWidthAndBreaksAtNewlines) {
    // Distance between the highest and lowest lit row in columns [x0, x1): rows 20 and 28 give 8,
    // and a single row gives 0. With nothing lit the start values remain and the result is -1 -
    // kSize, or -101.
    auto litRows = [&](int x0, int x1) {
        int top = -1, bottom = kSize;
        for (int y = 0; y < kSize; ++y)
            for (int x = x0; x < x1; ++x)
                if (at(x, y).r > 128) {
                    top = std::max(top, y);
                    bottom = std::min(bottom, y);
                }
        return top - bottom;
    };
    struct Case {
        std::string text;
        Size box;
        int minSpan, maxSpan;  // lit rows, top to bottom
    };
    std::vector<Case> cases = {
        {"WWW", Size(90, 60), 5, 14},              // one line
        {"WWW WWW WWW", Size(40, 60), 30, 60},     // wraps between words into three lines
        {"WWW\nWWW", Size(90, 60), 18, 40},        // an explicit second line
        {"WWWWWWWWWWWWWW", Size(30, 90), 40, 90},  // a word wider than the box breaks between letters
    };
    for (const Case& c : cases) {
        Scene* scene = Scene::create();
        Label* l = Label::create(c.text, "Arial", 12, c.box, TextAlignment::Left);
        l->setAnchorPoint(Point(0, 0));
        l->setPosition(5, 5);
        scene->addChild(l);
        draw(scene);
        int span = litRows(0, kSize);
        EXPECT_GE(span, c.minSpan) << c.text;
        EXPECT_LE(span, c.maxSpan) << c.text;
        // Nothing to the right of the box.
        EXPECT_EQ(litRows(int(5 + c.box.width) + 1, kSize), -1 - kSize) << c.text;
    }
}

// Chinese texts come out as their own glyphs, not as the same missing-glyph box.
TEST_F(LabelRenderTest, TextsTheFontLacksAreDrawnInTheFallbackFont) {
    if (!FileUtils::isFileExist(TtfRasterizer::kFallbackFont)) GTEST_SKIP() << "no fallback font installed";
    auto pixels = [&](const std::string& text) {
        TextRasterizer::Result r = text_.rasterize(text, "Arial", 12, Size(0, 0), TextAlignment::Left, 2.0f);
        return r.texture ? r.texture->pixels() : std::vector<uint8_t>();
    };
    const std::vector<uint8_t> ge = pixels("个"), ren = pixels("人");
    // Two failed renderings would both be empty, so this makes sure that there are pixels to
    // compare.
    ASSERT_FALSE(ge.empty());
    EXPECT_NE(ge, ren);
    EXPECT_NE(pixels("E-mail可以帮你找回密码"), pixels("E-mail"));
}
