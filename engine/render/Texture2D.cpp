/*
 * Builds textures from PNG files, from raw pixels or as a checkerboard. An image file is read
 * whole into memory, decoded by libpng to straight RGBA8, multiplied by its alpha and handed to
 * createWithPixels, where the size is checked and the object is made. libpng reports errors by a
 * long jump, so decodePng catches them at a single setjmp and turns them into a false return with
 * a message. A dying texture tells TextureObserver.
 */
#include "engine/render/Texture2D.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/render/TextureObserver.h"

namespace engine {

namespace {

// Bigger images are refused before decoding: a hostile header could otherwise ask for gigabytes.
constexpr png_uint_32 kMaxSide = 8192;

// A read cursor over the PNG bytes. It does not own them, so the source string must outlive the
// decoding.
struct ReadState {
    const unsigned char* data;
    size_t size;
    size_t offset;
};

// libpng takes no short count back from a read callback, so a request past the end has to leave
// through png_error.
void readFromMemory(png_structp png, png_bytep out, png_size_t length) {
    auto* state = static_cast<ReadState*>(png_get_io_ptr(png));
    if (state->offset + length > state->size) png_error(png, "truncated file");
    std::memcpy(out, state->data + state->offset, length);
    state->offset += length;
}

// An error handler must not return to libpng. The message is stored in decodePng's `error` first,
// then the jump lands at its setjmp.
void onPngError(png_structp png, png_const_charp message) {
    auto* text = static_cast<std::string*>(png_get_error_ptr(png));
    if (text) *text = message ? message : "unknown error";
    png_longjmp(png, 1);
}

void onPngWarning(png_structp, png_const_charp) {}

// Decodes into straight RGBA8; false (with `error` filled) on any damage.
bool decodePng(const std::string& bytes, int& width, int& height, std::vector<uint8_t>& rgba,
               std::string& error) {
    // The length is tested first because png_sig_cmp reads eight bytes.
    if (bytes.size() < 8 || png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, 8) != 0) {
        error = "not a PNG file";
        return false;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &error, onPngError, onPngWarning);
    if (!png) {
        error = "out of memory";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        error = "out of memory";
        return false;
    }
    ReadState state{reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), 0};
    // Everything the jump can skip lives outside this frame's automatic objects.
    std::vector<png_bytep>* rows = new std::vector<png_bytep>();
    // setjmp returns 0 at first; a later png_error, from libpng or from the checks below, comes
    // back here with 1. The jump runs no destructors, so `rows` is a heap pointer set before this
    // line and freed on both paths.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        delete rows;
        rgba.clear();
        return false;
    }
    png_set_read_fn(png, &state, readFromMemory);
    png_read_info(png, info);
    png_uint_32 w = png_get_image_width(png, info);
    png_uint_32 h = png_get_image_height(png, info);
    // At the limit the pixels take 8192 * 8192 * 4 bytes, which is 256 MiB.
    if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide) png_error(png, "image size out of range");
    int colorType = png_get_color_type(png, info);
    int bitDepth = png_get_bit_depth(png, info);
    // These transforms bring the different PNG layouts to 8-bit RGBA. A 4-bit palette image
    // without tRNS, for example, becomes RGB and then gets 0xff as its fourth byte; with tRNS the
    // alpha comes from that chunk instead.
    if (bitDepth == 16) png_set_strip_16(png);
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    if (!(colorType & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // Rows must be exactly four bytes per pixel, or libpng would write past the row pointers set
    // up below.
    if (png_get_rowbytes(png, info) != static_cast<png_size_t>(w) * 4)
        png_error(png, "unexpected pixel layout");
    rgba.assign(static_cast<size_t>(w) * h * 4, 0);
    rows->resize(h);
    for (png_uint_32 y = 0; y < h; ++y) (*rows)[y] = rgba.data() + static_cast<size_t>(y) * w * 4;
    png_read_image(png, rows->data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    delete rows;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

}  // namespace

Texture2D* Texture2D::createWithImageFile(const std::string& path) {
    std::string bytes;
    if (!FileUtils::readFile(path, bytes, 64u * 1024u * 1024u)) {
        logWarning("texture: cannot read image %s", path.c_str());
        return nullptr;
    }
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    std::string error;
    if (!decodePng(bytes, w, h, rgba, error)) {
        logWarning("texture: %s is not a usable PNG (%s)", path.c_str(), error.c_str());
        return nullptr;
    }
    // Premultiplies with rounding to the nearest value: colour 200 at alpha 128 gives (25600 +
    // 127) / 255 = 100. Opaque pixels would come out unchanged, so they are skipped.
    for (size_t i = 0; i < rgba.size(); i += 4) {
        unsigned a = rgba[i + 3];
        if (a == 255) continue;
        rgba[i] = static_cast<uint8_t>((rgba[i] * a + 127) / 255);
        rgba[i + 1] = static_cast<uint8_t>((rgba[i + 1] * a + 127) / 255);
        rgba[i + 2] = static_cast<uint8_t>((rgba[i + 2] * a + 127) / 255);
    }
    Texture2D* t = createWithPixels(w, h, std::move(rgba));
    if (t) t->path_ = path;
    return t;
}

Texture2D* Texture2D::createWithPixels(int width, int height, std::vector<uint8_t> rgbaPremultiplied) {
    // The byte count must match exactly, so a 2x3 image needs 24 bytes. The signs are tested
    // first, since a negative side would turn huge in the size_t product.
    if (width <= 0 || height <= 0 ||
        rgbaPremultiplied.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        logWarning("texture: %dx%d pixels do not match %zu bytes", width, height, rgbaPremultiplied.size());
        return nullptr;
    }
    auto* t = new Texture2D();
    t->width_ = width;
    t->height_ = height;
    t->pixels_ = std::move(rgbaPremultiplied);
    t->autorelease();
    return t;
}

Texture2D* Texture2D::createPlaceholder(int width, int height) {
    if (width <= 0) width = 32;
    if (height <= 0) height = 32;
    std::vector<uint8_t> px(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Squares are 8 pixels wide: (0,0) is magenta, (8,0) gives 1 + 0 and is black, (8,8)
            // gives 2 and is magenta again.
            bool magenta = ((x / 8) + (y / 8)) % 2 == 0;
            uint8_t* p = &px[(static_cast<size_t>(y) * width + x) * 4];
            p[0] = magenta ? 255 : 0;
            p[1] = 0;
            p[2] = magenta ? 255 : 0;
            p[3] = 255;
        }
    }
    // No null check is needed, as both sides are positive here and the buffer was sized from them.
    Texture2D* t = createWithPixels(width, height, std::move(px));
    t->placeholder_ = true;
    return t;
}

// The notice goes out before the members are destroyed, so the renderer can still read
// rendererHandle during the call.
Texture2D::~Texture2D() {
    TextureObserver::notifyDestroyed(this);
}

}  // namespace engine
