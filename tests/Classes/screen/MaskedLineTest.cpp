/*
 * Renders one payline twice, first as the masked winning line and then as a plain sprite of its
 * pattern, and compares the two images pixel by pixel. It needs a real drawing surface and is
 * skipped where none can be created.
 */
#include <cstdlib>

#include "ScreenFixture.h"
#include "app/ScreenPointConvert.h"
#include "engine/2d/Sprite.h"
#include "engine/render/SurfaceRenderer.h"
#include "slot/LinesElement.h"
#include "slot/LinesItem.h"
#include "slot/LinesRule.h"

namespace {

// Pixels whose colour differs by more than a rounding step.
size_t differing(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    size_t n = 0;
    // Steps by four bytes a pixel and compares the first three. Buffers of unequal size are
    // compared only over their common length.
    for (size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4) {
        for (int c = 0; c < 3; ++c) {
            // A difference of 8 still passes and 9 counts. The break keeps a pixel from being
            // counted twice.
            if (std::abs(int(a[i + c]) - int(b[i + c])) > 8) {
                ++n;
                break;
            }
        }
    }
    return n;
}

}  // namespace

// The masked winning line is drawn off screen and shown again: with no frame
// to cut it, it must land exactly where its pattern is drawn.
TEST_F(ScreenFixture, MaskedLineLiesOverItsPattern) {
    std::unique_ptr<engine::SurfaceRenderer> surface = engine::SurfaceRenderer::create(480, 320, 2.0f);
    if (!surface) GTEST_SKIP() << "no OpenGL ES surface here";
    h_.director()->setRenderer(surface.get());

    engine::Scene* scene = engine::Scene::create();
    scene->addChild(GameScene::create());
    LinesLayer* lines = LinesLayer::create();
    lines->init(nullptr);
    // Hidden so that the line buttons add nothing to either image.
    lines->getMenu()->setVisible(false);
    scene->addChild(lines);
    h_.run(scene);

    LinesElement* cells[5];
    for (int c = 0; c < 5; ++c) cells[c] = LinesElement::create(c, 1);
    lines->showFrameWinLines(LinesRule::create(5, cells), engine::Array::create());
    ASSERT_NE(lines->getChildByTag(105), nullptr);
    h_.frames(1);
    std::vector<uint8_t> masked;
    ASSERT_TRUE(surface->readPixels(masked));

    // Takes the masked line away, so the second image holds the plain sprite alone.
    lines->resetLinesSelectedIndex();
    LinesItem* pattern = nullptr;
    for (size_t i = 0; i < lines->getLinesData()->getLinesItems()->count(); ++i) {
        auto* item = static_cast<LinesItem*>(lines->getLinesData()->getLinesItems()->objectAtIndex(i));
        if (item->getLinesTag() == 105) pattern = item;
    }
    ASSERT_NE(pattern, nullptr);
    engine::Sprite* plain = engine::Sprite::create(pattern->getLinesNormal());
    plain->setPosition(
        ScreenPointConvert::convertPointToIPHONE(engine::pointFromString(pattern->getLinesPosition())));
    lines->addChild(plain, 1);
    h_.frames(1);
    std::vector<uint8_t> drawn;
    ASSERT_TRUE(surface->readPixels(drawn));

    size_t lineCovered = 0;
    for (size_t i = 0; i + 3 < drawn.size(); i += 4)
        lineCovered += drawn[i] > 40 || drawn[i + 1] > 40 || drawn[i + 2] > 40;
    ASSERT_GT(lineCovered, 1000u) << "the pattern shows";
    // Up to two percent may differ: with 5000 covered pixels, fewer than 100.
    EXPECT_LT(differing(masked, drawn), lineCovered / 50);

    // The scene and the renderer are released before the surface goes out of scope, as the
    // director holds only a plain pointer to it.
    h_.run(engine::Scene::create());
    h_.director()->setRenderer(nullptr);
}
