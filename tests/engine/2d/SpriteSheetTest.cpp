/*
 * Tests how plist sprite sheets become named frames, and who keeps those frames and their texture
 * alive. The fixture writes a real PNG into the harness data folder, then each test builds plist
 * text with sheet() and passes it to load(), which saves it and returns how many frames the cache
 * added. Assertions then go through the shared SpriteFrameCache, Sprite and TextureCache. The PNG
 * has to exist before a sheet is loaded, because sheets name it as their texture.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/2d/TextureCache.h"
#include "engine/base/FileUtils.h"
#include "support/Harness.h"

using namespace engine;

namespace {

// Writes an RGBA PNG with libpng, as an art tool would.
void writePng(const std::string& path, int w, int h, const std::vector<uint8_t>& rgba) {
    // ASSERT_NE returns from this helper only, which is why the helper returns void; the calling
    // test carries on after the failure is recorded.
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, f);
    png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Row y starts at byte y * w * 4, so rgba must hold at least w * h * 4 bytes: 8192 for the 64
    // x 32 fixture image.
    for (int y = 0; y < h; ++y)
        png_write_row(png, const_cast<png_bytep>(&rgba[static_cast<size_t>(y) * w * 4]));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
}

// Leaves the plist, the outer dict and the frames dict open; sheet() appends the entries and
// closes all three.
const char* kHeader = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict><key>frames</key><dict>)";

// Wraps ready-made key and dict pairs into a whole sheet. The format number tells the loader which
// set of frame keys to expect, so it has to match the keys used in the entries.
std::string sheet(const std::string& frames, int format, const std::string& texture) {
    return std::string(kHeader) + frames + "</dict><key>metadata</key><dict><key>format</key><integer>" +
           std::to_string(format) + "</integer><key>textureFileName</key><string>" + texture +
           "</string></dict></dict></plist>";
}

struct SheetFixture : ::testing::Test {
    harness::Harness h;
    void SetUp() override {
        // The 64 x 32 size sets the limits that the frame rectangles in these tests are measured
        // against.
        writePng(h.dataDir() + "TurnPicture.png", 64, 32, std::vector<uint8_t>(64 * 32 * 4, 255));
    }
    // Writes under the data folder but loads by bare name, so the cache has to resolve the name
    // through its search path. The result is the number of frames added, 0 for a refused sheet.
    size_t load(const std::string& name, const std::string& text) {
        FileUtils::writeFileAtomically(h.dataDir() + name, text);
        return SpriteFrameCache::getInstance()->addSpriteFramesWithFile(name);
    }
};

}  // namespace

TEST_F(SheetFixture, ReadsTheCommonFrameFormats) {
    // Format 2 packs rectangles and sizes into brace strings. This frame is rotated and trimmed:
    // 20 x 10 pixels cut out of a 24 x 14 source.
    std::string f2 =
        "<key>icon_1.png</key><dict><key>frame</key><string>{{2,4},{20,10}}</string>"
        "<key>offset</key><string>{1,-1}</string><key>rotated</key><true/>"
        "<key>sourceSize</key><string>{24,14}</string></dict>";
    ASSERT_EQ(load("sheet2.plist", sheet(f2, 2, "TurnPicture.png")), 1u);
    SpriteFrame* a = SpriteFrameCache::getInstance()->spriteFrameByName("icon_1.png");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getRectInPixels(), Rect(2, 4, 20, 10));
    EXPECT_TRUE(a->isRotated());
    EXPECT_EQ(a->getOffsetInPixels(), Point(1, -1));
    EXPECT_EQ(a->getOriginalSizeInPixels(), Size(24, 14));

    // Format 3 says the same things under other key names and adds aliases, which are extra names
    // for one frame.
    std::string f3 =
        "<key>wild.png</key><dict><key>textureRect</key><string>{{30,0},{16,16}}</string>"
        "<key>spriteOffset</key><string>{0,0}</string><key>textureRotated</key><false/>"
        "<key>spriteSourceSize</key><string>{16,16}</string>"
        "<key>aliases</key><array><string>knight_wild01.png</string></array></dict>";
    // The count stays 1 although the frame can be reached by two names, so aliases are not
    // counted.
    ASSERT_EQ(load("sheet3.plist", sheet(f3, 3, "TurnPicture.png")), 1u);
    // Comparing pointers proves that the alias leads to the same frame object and not to an equal
    // copy.
    EXPECT_EQ(SpriteFrameCache::getInstance()->spriteFrameByName("knight_wild01.png"),
              SpriteFrameCache::getInstance()->spriteFrameByName("wild.png"));

    // Format 0 spells out each number under its own key. The rectangle ends at y = 16 + 8 = 24,
    // inside the 32-pixel height.
    std::string f0 =
        "<key>old.png</key><dict><key>x</key><integer>0</integer><key>y</key><integer>16</integer>"
        "<key>width</key><integer>8</integer><key>height</key><integer>8</integer>"
        "<key>offsetX</key><real>0</real><key>offsetY</key><real>0</real>"
        "<key>originalWidth</key><integer>8</integer><key>originalHeight</key><integer>8</integer></dict>";
    ASSERT_EQ(load("sheet0.plist", sheet(f0, 0, "TurnPicture.png")), 1u);

    Sprite* s = Sprite::createWithSpriteFrameName("icon_1.png");
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(s->isPlaceholder());
    EXPECT_EQ(s->getContentSize(), Size(24, 14)) << "a trimmed frame keeps its untrimmed size";
    EXPECT_EQ(s->getImageName(), "icon_1.png");
}

TEST_F(SheetFixture, DamagedSheetsLogAndKeepTheGoodFrames) {
    // One usable entry among four bad ones: a rectangle string cut short, one reaching x = 60 + 10
    // = 70 in a 64-pixel-wide texture, one starting at x = -5, and a value that is no dict. The
    // good entry has no offset or source size, so both are optional here.
    std::string frames =
        "<key>good.png</key><dict><key>frame</key><string>{{0,0},{8,8}}</string></dict>"
        "<key>garbled.png</key><dict><key>frame</key><string>{{0,0},{8</string></dict>"
        "<key>outside.png</key><dict><key>frame</key><string>{{60,0},{10,10}}</string></dict>"
        "<key>negative.png</key><dict><key>frame</key><string>{{-5,0},{10,10}}</string></dict>"
        "<key>notadict.png</key><string>hello</string>";
    EXPECT_EQ(load("bad.plist", sheet(frames, 1, "TurnPicture.png")), 1u);
    EXPECT_NE(SpriteFrameCache::getInstance()->spriteFrameByName("good.png"), nullptr);
    EXPECT_EQ(SpriteFrameCache::getInstance()->spriteFrameByName("outside.png"), nullptr);
    EXPECT_TRUE(h.logContains("outside.png"));
    EXPECT_TRUE(h.logContains("garbled.png"));

    // Whole-file failures: empty text, unclosed tags, format 9 with no frames, a header cut inside
    // its DOCTYPE line, and an array where the root dict belongs. Each one must add 0 frames.
    const std::string inputs[] = {"", "<plist><dict>", sheet("", 9, "TurnPicture.png"),
                                  std::string(kHeader).substr(0, 120), "<plist><array/></plist>"};
    for (const std::string& text : inputs) EXPECT_EQ(load("broken.plist", text), 0u) << text;
    EXPECT_EQ(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("missing.plist"), 0u);

    // An image name that climbs out of the sheet's folder is refused.
    EXPECT_EQ(load("escape.plist",
                   sheet("<key>x.png</key><dict><key>frame</key><string>{{0,0},{1,1}}</string></dict>", 1,
                         "../../etc/secret.png")),
              0u);

    // An unknown frame name still gives a sprite, marked as a placeholder, so callers get an
    // object to work with instead of null.
    Sprite* missing = Sprite::createWithSpriteFrameName("never_loaded.png");
    ASSERT_NE(missing, nullptr);
    EXPECT_TRUE(missing->isPlaceholder());
}

TEST_F(SheetFixture, RemoveUnusedDropsOnlyWhatNobodyHolds) {
    std::string frames =
        "<key>a.png</key><dict><key>frame</key><string>{{0,0},{8,8}}</string></dict>"
        "<key>b.png</key><dict><key>frame</key><string>{{8,0},{8,8}}</string></dict>";
    ASSERT_EQ(load("ab.plist", sheet(frames, 1, "TurnPicture.png")), 2u);
    // The two references differ on purpose: a sprite made from frame a, and frame b itself.
    RefPtr<Sprite> held = Sprite::createWithSpriteFrameName("a.png");
    RefPtr<SpriteFrame> keep = SpriteFrameCache::getInstance()->spriteFrameByName("b.png");
    // Running a frame drains the autorelease pool; until then its pending references would make
    // both frames look used.
    h.frames(1);
    SpriteFrameCache::getInstance()->removeUnusedSpriteFrames();
    EXPECT_EQ(SpriteFrameCache::getInstance()->count(), 1u)
        << "only b is held (a sprite holds the texture, not the frame)";
    EXPECT_NE(SpriteFrameCache::getInstance()->spriteFrameByName("b.png"), nullptr);

    TextureCache* tc = TextureCache::getInstance();
    // Both frames were cut from one image, so there is a single cached texture.
    EXPECT_EQ(tc->count(), 1u);
    keep = nullptr;
    // With the frames gone, the sprite in held is what still keeps the texture in use.
    SpriteFrameCache::getInstance()->removeSpriteFrames();
    tc->removeUnusedTextures();
    EXPECT_EQ(tc->count(), 1u) << "the sprite still shows it";
    held = nullptr;
    // Another frame lets go of any reference still waiting in the pool, so the texture can now be
    // dropped.
    h.frames(1);
    tc->removeUnusedTextures();
    EXPECT_EQ(tc->count(), 0u);
}
