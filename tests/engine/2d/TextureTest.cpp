/*
 * Tests image decoding, the handling of bad image data, and the life of cached textures.
 * pngBytes() encodes pixels into an in-memory PNG, which the tests save whole, cut short or
 * altered before loading it back. Results are checked through the pixels, the harness log and a
 * renderer that records destroyed textures.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/2d/Sprite.h"
#include "engine/2d/TextureCache.h"
#include "engine/base/FileUtils.h"
#include "engine/director/Director.h"
#include "engine/render/Texture2D.h"
#include "support/Harness.h"
#include "support/RecordingRenderer.h"

using namespace engine;

namespace {

// Encodes to a string instead of a file so that a test can damage the bytes before saving them.
// rgba must hold w * h * 4 bytes.
std::string pngBytes(int w, int h, const std::vector<uint8_t>& rgba) {
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t n) {
            // The io pointer is the address of out, so each chunk libpng emits is appended to the
            // string in order.
            static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<char*>(data), n);
        },
        nullptr);
    png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < h; ++y)
        png_write_row(png, const_cast<png_bytep>(&rgba[static_cast<size_t>(y) * w * 4]));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

}  // namespace

TEST(Texture, DecodesPngToPremultipliedRgbaRowsFromTheTop) {
    harness::Harness h;
    // Top row: opaque red, half-transparent white; bottom row: transparent, opaque blue.
    std::vector<uint8_t> px = {255, 0, 0, 255, 255, 255, 255, 128, 10, 20, 30, 0, 0, 0, 255, 255};
    ASSERT_TRUE(FileUtils::writeFileAtomically(h.dataDir() + "t.png", pngBytes(2, 2, px)));
    RefPtr<Texture2D> t = Texture2D::createWithImageFile(h.dataDir() + "t.png");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->getPixelsWide(), 2);
    EXPECT_EQ(t->getPixelsHigh(), 2);
    // Each colour is multiplied by alpha / 255: white at alpha 128 becomes 128, and the fully
    // transparent pixel loses its 10, 20, 30.
    std::vector<uint8_t> expected = {255, 0, 0, 255, 128, 128, 128, 128, 0, 0, 0, 0, 0, 0, 255, 255};
    EXPECT_EQ(t->pixels(), expected);
}

TEST(Texture, BadImagesYieldNullAndALogLineAndSpritesShowThePlaceholder) {
    harness::Harness h;
    std::string good = pngBytes(4, 4, std::vector<uint8_t>(64, 200));
    // A valid 1 x 1 image to start from. Bytes 16 to 19 of a PNG hold the width, high byte first,
    // and 00 01 86 a0 is 100000.
    std::string hugeHeader = pngBytes(1, 1, std::vector<uint8_t>(4, 1));
    // Claim a 100000 x 100000 image in the header (the CRC no longer matches either way).
    hugeHeader[16] = 0, hugeHeader[17] = 1, hugeHeader[18] = static_cast<char>(0x86),
    hugeHeader[19] = static_cast<char>(0xa0);
    const std::pair<const char*, std::string> cases[] = {
        {"empty.png", ""},
        {"text.png", "this is not an image"},
        {"truncated.png", good.substr(0, good.size() / 2)},
        {"signature_only.png", good.substr(0, 8)},
        {"huge.png", hugeHeader},
    };
    for (const auto& [name, bytes] : cases) {
        std::string path = h.dataDir() + name;
        FileUtils::writeFileAtomically(path, bytes);
        // Cleared for each case, so the name found in the log must come from loading this file.
        h.clearLog();
        EXPECT_EQ(Texture2D::createWithImageFile(path), nullptr) << name;
        EXPECT_TRUE(h.logContains(name)) << name;
        Sprite* s = Sprite::create(path);
        ASSERT_NE(s, nullptr) << name;
        EXPECT_TRUE(s->isPlaceholder()) << name;
    }
    EXPECT_EQ(Texture2D::createWithImageFile(h.dataDir() + "absent.png"), nullptr);
    // A 2 x 2 RGBA texture needs 16 bytes, so a buffer of 3 is refused.
    EXPECT_EQ(Texture2D::createWithPixels(2, 2, std::vector<uint8_t>(3)), nullptr);
}

TEST(Texture, TextureCacheLoadsOnceAndTheRendererHearsATextureDie) {
    harness::Harness h;
    harness::RecordingRenderer r;
    // Set before any texture exists so that the renderer is there to hear of its end.
    h.director()->setRenderer(&r);
    FileUtils::writeFileAtomically(h.dataDir() + "bg.png", pngBytes(8, 8, std::vector<uint8_t>(256, 255)));
    Texture2D* a = TextureCache::getInstance()->addImage("bg.png");
    Texture2D* b = TextureCache::getInstance()->addImage("bg.png");
    EXPECT_EQ(a, b);
    EXPECT_FALSE(a->isPlaceholder());
    h.frames(1);  // the autoreleased reference goes
    TextureCache::getInstance()->removeUnusedTextures();
    ASSERT_EQ(r.destroyed.size(), 1u);
    // The texture is already gone; a serves only as an address to compare and must not be
    // dereferenced.
    EXPECT_EQ(r.destroyed[0], a);
    // r is declared after h and so is destroyed first; clearing the pointer keeps the director
    // from holding a dead renderer during the harness teardown.
    h.director()->setRenderer(nullptr);
}
