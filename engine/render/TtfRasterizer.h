#pragma once

#include <map>
#include <set>
#include <string>
#include <utility>

#include "engine/render/TextRasterizer.h"

struct _TTF_Font;

namespace engine {

// Text through SDL2_ttf. Font names map to files of Debian's fonts-liberation:
// "Arial" (and any name without a file of its own) to Liberation Sans,
// "Arial-BoldMT" (and "Arial Bold", "Arial-Bold") to Liberation Sans Bold; a
// name ending in ".ttf" is looked up as a file through the content root first.
//
// Layout: lines break at "\n" and, inside a box with a width, between words
// (a word wider than the box breaks between characters). Each line is placed
// left, centred or right in the box (or in the widest line when the box has
// no width). Lines start at the top of a box taller than the text. The texture
// is white with the glyphs' coverage as alpha, so the label's colour and
// opacity tint it. A missing font file is logged once and the label stays
// empty; nothing aborts. A text with characters the named font lacks (the
// game's Chinese texts) is drawn whole in kFallbackFont when that has them.
class TtfRasterizer : public TextRasterizer {
  public:
    explicit TtfRasterizer(std::string fontDirectory = "/usr/share/fonts/truetype/liberation");
    ~TtfRasterizer() override;

    Result rasterize(const std::string& text, const std::string& fontName, float fontSize,
                     const Size& dimensions, TextAlignment alignment, float contentScale) override;

    // The file a font name maps to (empty when none can be found).
    std::string fontFile(const std::string& fontName) const;
    unsigned rasterizeCount() const { return count_; }

    static constexpr const char* kFallbackFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

    TtfRasterizer(const TtfRasterizer&) = delete;
    TtfRasterizer& operator=(const TtfRasterizer&) = delete;

  private:
    _TTF_Font* font(const std::string& file, int pixelSize);

    std::string dir_;
    bool ready_ = false;
    std::map<std::pair<std::string, int>, _TTF_Font*> fonts_;
    std::set<std::string> logged_;
    unsigned count_ = 0;
};

}  // namespace engine
