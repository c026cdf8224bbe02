/*
 * Encodes in two passes: with a null buffer libpng only reports the size needed, then the second
 * call fills a string of that size.
 */
#include "PngEncoder.h"

#include <png.h>

bool PngEncoder::encode(const Canvas& c, std::string& out) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(c.width());
    image.height = png_uint_32(c.height());
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, c.pixels().data(), 0, nullptr)) return false;
    out.assign(size, '\0');
    if (!png_image_write_to_memory(&image, &out[0], &size, 0, c.pixels().data(), 0, nullptr)) return false;
    // The second call sets `size` to the bytes really written.
    out.resize(size);
    return true;
}
