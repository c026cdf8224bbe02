/*
 * Keeps the process-wide rasterizer pointer in an atomic, so install() and installed() may run on
 * different threads.
 */
#include "engine/render/TextRasterizer.h"

#include <atomic>

namespace engine {

namespace {
std::atomic<TextRasterizer*> current{nullptr};
}

void TextRasterizer::install(TextRasterizer* rasterizer) {
    current.store(rasterizer);
}

TextRasterizer* TextRasterizer::installed() {
    return current.load();
}

}  // namespace engine
