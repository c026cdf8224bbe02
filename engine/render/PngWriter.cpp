/*
 * Converts between RGBA8 pixels and PNG bytes in memory with libpng, and writes encoded images to
 * disk. Encoding uses the classic row interface with a callback that appends to a string; decoding
 * uses the simplified png_image interface. A file is touched only after the whole image has been
 * encoded.
 */
#include "engine/render/PngWriter.h"

#include <png.h>

#include <cstring>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

namespace engine {

namespace {

void appendData(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::string*>(png_get_io_ptr(png));
    out->append(reinterpret_cast<const char*>(data), length);
}

// Given a null flush function, libpng would fall back to its stdio one, which takes the io pointer
// for a FILE*; here it is a string.
void noFlush(png_structp) {}

}  // namespace

bool PngWriter::encode(const uint8_t* rgba, int width, int height, std::string& out) {
    if (!rgba || width <= 0 || height <= 0) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    // Widened to size_t before multiplying, so big images do not overflow int. At width 100, row 2
    // starts at byte 800.
    for (int y = 0; y < height; ++y)
        rows[size_t(y)] = const_cast<png_bytep>(rgba + size_t(y) * size_t(width) * 4);
    out.clear();
    // libpng reports errors by jumping back here. The row table is built before this point so the
    // jump skips no constructor or destructor; `out` may then hold part of a file.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &out, appendData, noFlush);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Screenshots are written often by scripts; fast compression is plenty.
    png_set_compression_level(png, 3);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool PngWriter::writeFile(const std::string& path, const uint8_t* rgba, int width, int height) {
    std::string bytes;
    if (!encode(rgba, width, height, bytes)) {
        logWarning("png: cannot encode %dx%d image for %s", width, height, path.c_str());
        return false;
    }
    if (!FileUtils::writeFileAtomically(path, bytes)) {
        logWarning("png: cannot write %s", path.c_str());
        return false;
    }
    return true;
}

bool PngWriter::decode(const std::string& bytes, std::vector<uint8_t>& rgba, int& width, int& height) {
    png_image image;
    // libpng requires the struct zeroed apart from its version before reading begins.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return false;
    // Must be set before PNG_IMAGE_SIZE, which derives the byte count from it: 10 x 10 in RGBA
    // needs 400.
    image.format = PNG_FORMAT_RGBA;
    rgba.assign(PNG_IMAGE_SIZE(image), 0);
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    // Set only on success; after a failed read the caller's sizes are unchanged, though `rgba` may
    // already have been resized.
    width = int(image.width);
    height = int(image.height);
    return true;
}

}  // namespace engine
