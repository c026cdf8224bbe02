#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Texture2D.h"

namespace engine {

enum class TextAlignment { Left, Center, Right };

// Turns text into pixels. The back end installs one process-wide instance
// (the desktop build: a TrueType rasterizer with "Arial" mapped to Liberation
// Sans); with none installed labels have no texture, which is all logic tests need.
class TextRasterizer {
  public:
    struct Result {
        RefPtr<Texture2D> texture;  // premultiplied RGBA, rows from the top; null on failure
        Size contentSize;           // in design points
    };

    virtual ~TextRasterizer() = default;
    // `fontSize` and `dimensions` are in design points; a zero dimension means
    // "as wide/high as the text". Lines wrap inside a non-zero width.
    // `contentScale` is pixels per point, so the texture is crisp on the target.
    virtual Result rasterize(const std::string& text, const std::string& fontName, float fontSize,
                             const Size& dimensions, TextAlignment alignment, float contentScale) = 0;

    // Not owned; null removes it.
    static void install(TextRasterizer* rasterizer);
    static TextRasterizer* installed();
};

}  // namespace engine
