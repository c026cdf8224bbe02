/*
 * Keeps a text label's texture and content size in step with its text, font, size, box and
 * alignment. Creation and each setter that changes a value end in refresh(), which asks the
 * installed rasterizer for a texture and otherwise falls back to an estimated size without one.
 * Drawing is left to Sprite and happens only while there is a texture.
 */
#include "engine/2d/Label.h"

#include <algorithm>

#include "engine/director/Director.h"

namespace engine {

namespace {

// Counts UTF-8 characters in [begin, end) by skipping continuation bytes, which have the form
// 10xxxxxx. The two bytes C3 A9 of "é" count as one.
size_t codePoints(const std::string& s, size_t begin, size_t end) {
    size_t n = 0;
    for (size_t i = begin; i < end; ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) ++n;
    }
    return n;
}

// With font size 20 and no box, "ab\ncde" has two lines and a longest line of 3, which gives 30 by
// 48. Each box side above zero replaces its own estimate independently of the other.
Size estimate(const std::string& text, float fontSize, const Size& box) {
    size_t lines = 1, longest = 0, start = 0;
    // The loop runs one step past the last character so that the final line is measured too. Empty
    // text still counts as one line, and a trailing newline adds another.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '\n') {
            longest = std::max(longest, codePoints(text, start, i));
            if (i < text.size()) ++lines;
            start = i + 1;
        }
    }
    float w = box.width > 0 ? box.width : 0.5f * fontSize * static_cast<float>(longest);
    float h = box.height > 0 ? box.height : 1.2f * fontSize * static_cast<float>(lines);
    return Size(w, h);
}

}  // namespace

Label* Label::create(const std::string& text, const std::string& fontName, float fontSize) {
    return create(text, fontName, fontSize, Size(), TextAlignment::Left);
}

Label* Label::create(const std::string& text, const std::string& fontName, float fontSize,
                     const Size& dimensions, TextAlignment alignment) {
    auto* l = new Label();
    return createAutoreleased(l, l->initWithString(text, fontName, fontSize, dimensions, alignment));
}

bool Label::initWithString(const std::string& text, const std::string& fontName, float fontSize,
                           const Size& dimensions, TextAlignment alignment) {
    Sprite::init();
    // The fields are set directly rather than through the setters, so the text is rasterized once
    // here instead of once per property.
    text_ = text;
    fontName_ = fontName;
    fontSize_ = fontSize > 0 ? fontSize : 12;
    dimensions_ = dimensions;
    alignment_ = alignment;
    refresh();
    return true;
}

void Label::refresh() {
    TextRasterizer* r = TextRasterizer::installed();
    if (r) {
        // Counts calls to the rasterizer, including those that return no texture.
        ++rasterizeCount_;
        TextRasterizer::Result result = r->rasterize(text_, fontName_, fontSize_, dimensions_, alignment_,
                                                     Director::getInstance()->getContentScaleFactor());
        if (result.texture) {
            texture_ = result.texture;
            unflippedOffset_ = Point();
            setTextureRect(Rect(0, 0, result.contentSize.width, result.contentSize.height));
            // The rasterizer decides the pixel size; map the whole texture onto the content size.
            rectInPixels_ = Rect(0, 0, static_cast<float>(texture_->getPixelsWide()),
                                 static_cast<float>(texture_->getPixelsHigh()));
            return;
        }
    }
    // Dropping the old texture keeps draw() from showing outdated text, while the estimated size
    // still gives layout something to work with.
    texture_ = nullptr;
    Size size = estimate(text_, fontSize_, dimensions_);
    rect_ = Rect(0, 0, size.width, size.height);
    setContentSize(size);
}

void Label::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    refresh();
}

void Label::setFontName(const std::string& name) {
    if (name == fontName_) return;
    fontName_ = name;
    refresh();
}

void Label::setFontSize(float size) {
    // A size of zero or less is ignored and the current one stays, whereas initWithString replaces
    // it with 12.
    if (size <= 0 || size == fontSize_) return;
    fontSize_ = size;
    refresh();
}

void Label::setDimensions(const Size& dimensions) {
    if (dimensions == dimensions_) return;
    dimensions_ = dimensions;
    refresh();
}

void Label::setHorizontalAlignment(TextAlignment alignment) {
    if (alignment == alignment_) return;
    alignment_ = alignment;
    refresh();
}

void Label::draw(Renderer& renderer, const AffineTransform& world, float alpha) {
    if (texture_) Sprite::draw(renderer, world, alpha);
}

}  // namespace engine
