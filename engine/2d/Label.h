#pragma once

#include <string>

#include "engine/2d/Sprite.h"
#include "engine/render/TextRasterizer.h"

namespace engine {

// A text drawn with a named font. The text is rasterized by the installed
// TextRasterizer only when the text, the font name or the font size changes
// (colour and opacity are applied when drawing). Without a rasterizer the
// label has no texture and its content size is its box, or, for an unboxed
// label, an estimate of half the font size per character and 1.2 font sizes
// per line.
class Label : public Sprite {
  public:
    static Label* create(const std::string& text, const std::string& fontName, float fontSize);
    static Label* create(const std::string& text, const std::string& fontName, float fontSize,
                         const Size& dimensions, TextAlignment alignment);
    bool initWithString(const std::string& text, const std::string& fontName, float fontSize,
                        const Size& dimensions, TextAlignment alignment);
    const char* getClassName() const override { return "Label"; }

    void setString(const std::string& text);
    virtual const std::string& getString() const { return text_; }
    void setFontName(const std::string& name);
    const std::string& getFontName() const { return fontName_; }
    void setFontSize(float size);
    float getFontSize() const { return fontSize_; }
    void setDimensions(const Size& dimensions);
    const Size& getDimensions() const { return dimensions_; }
    void setHorizontalAlignment(TextAlignment alignment);
    TextAlignment getHorizontalAlignment() const { return alignment_; }
    // How many times the text was rasterized (tests check that colour changes cost nothing).
    unsigned getRasterizeCount() const { return rasterizeCount_; }

    void draw(Renderer& renderer, const AffineTransform& world, float alpha) override;

  private:
    void refresh();

    std::string text_;
    std::string fontName_;
    float fontSize_ = 12;
    Size dimensions_;
    TextAlignment alignment_ = TextAlignment::Left;
    unsigned rasterizeCount_ = 0;
};

}  // namespace engine
