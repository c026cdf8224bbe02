/*
 * Shows a texture, or a rectangle of one, as a single quad. The factories end in initWithTexture()
 * or initWithSpriteFrame(), and both lead to the three-argument setTextureRect(), which derives
 * the pixel rectangle, content size and trim offset together. From that state buildQuad() computes
 * texture coordinates and corners, for draw() here and for ProgressTimer. Rectangles are held in
 * points for layout and in pixels for sampling, linked by the content scale.
 */
#include "engine/2d/Sprite.h"

#include <cmath>

#include "engine/2d/RoundToByte.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/2d/TextureCache.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"

namespace engine {

namespace {
float contentScale() {
    return Director::getInstance()->getContentScaleFactor();
}

Rect wholeTextureInPoints(const Texture2D* t) {
    float s = contentScale();
    return Rect(0, 0, t->getPixelsWide() / s, t->getPixelsHigh() / s);
}
}  // namespace

Sprite* Sprite::create(const std::string& file) {
    auto* s = new Sprite();
    Texture2D* t = TextureCache::getInstance()->addImage(file);
    bool ok = s->initWithTexture(t, wholeTextureInPoints(t), false);
    s->imageName_ = file;
    return createAutoreleased(s, ok);
}

Sprite* Sprite::create(const std::string& file, const Rect& rect) {
    auto* s = new Sprite();
    Texture2D* t = TextureCache::getInstance()->addImage(file);
    // A placeholder is shown whole, because the rectangle was meant for the real picture and need
    // not fit.
    bool ok = s->initWithTexture(t, t->isPlaceholder() ? wholeTextureInPoints(t) : rect, false);
    s->imageName_ = file;
    return createAutoreleased(s, ok);
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    // Checked here as well as in the overload, because measuring the texture already dereferences
    // it.
    if (!texture) return nullptr;
    return createWithTexture(texture, wholeTextureInPoints(texture));
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect) {
    if (!texture) return nullptr;
    auto* s = new Sprite();
    return createAutoreleased(s, s->initWithTexture(texture, rect, false));
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) return nullptr;
    auto* s = new Sprite();
    return createAutoreleased(s, s->initWithSpriteFrame(frame));
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->spriteFrameByName(frameName);
    auto* s = new Sprite();
    bool ok;
    if (frame) {
        ok = s->initWithSpriteFrame(frame);
    } else {
        logWarning("sprite: no sprite frame named \"%s\"; showing a placeholder", frameName.c_str());
        Texture2D* t = Texture2D::createPlaceholder(32, 32);
        ok = s->initWithTexture(t, wholeTextureInPoints(t), false);
    }
    // The requested name is kept even when a placeholder is shown.
    s->imageName_ = frameName;
    return createAutoreleased(s, ok);
}

bool Sprite::init() {
    anchorPoint_ = Point(0.5f, 0.5f);
    return true;
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rectInPoints, bool rotated) {
    init();
    texture_ = texture;
    setTextureRect(rectInPoints, rotated, rectInPoints.size);
    return texture != nullptr;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    init();
    setDisplayFrame(frame);
    return frame != nullptr;
}

void Sprite::setTexture(Texture2D* texture) {
    texture_ = texture;
    if (texture) setTextureRect(wholeTextureInPoints(texture));
}

void Sprite::setTextureRect(const Rect& rect) {
    // A plain rectangle has no trimming, and an offset left by an earlier frame would shift the
    // picture, so it is cleared before the other overload reads it.
    unflippedOffset_ = Point();
    setTextureRect(rect, false, rect.size);
}

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    rect_ = rect;
    rectRotated_ = rotated;
    float s = contentScale();
    rectInPixels_ = Rect(rect.origin.x * s, rect.origin.y * s, rect.size.width * s, rect.size.height * s);
    setContentSize(untrimmedSize);
    // Finds the trimmed picture's bottom-left corner inside the untrimmed size: centred, then
    // moved by the frame's offset. For 60x40 trimmed from 100x80 with offset (5, 0), this is (25,
    // 20).
    offsetPosition_ = Point((untrimmedSize.width - rect.size.width) / 2 + unflippedOffset_.x,
                            (untrimmedSize.height - rect.size.height) / 2 + unflippedOffset_.y);
}

void Sprite::setDisplayFrame(SpriteFrame* frame) {
    if (!frame) return;
    // The offset has to be set before setTextureRect(), which uses it to compute offsetPosition_.
    unflippedOffset_ = frame->getOffset();
    texture_ = frame->getTexture();
    Rect r = frame->getRect();
    setTextureRect(r, frame->isRotated(), frame->getOriginalSize());
    // Keep the exact pixel rectangle of the sheet rather than a rounded round trip through points.
    rectInPixels_ = frame->getRectInPixels();
    if (!frame->getName().empty()) imageName_ = frame->getName();
}

void Sprite::setDisplayFrameWithName(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->spriteFrameByName(frameName);
    if (!frame) {
        logWarning("sprite: no sprite frame named \"%s\"", frameName.c_str());
        return;
    }
    setDisplayFrame(frame);
}

// Reverses setDisplayFrame(): the current state is packed into a new frame, with the offset and
// the untrimmed size converted from points back to pixels.
SpriteFrame* Sprite::displayFrame() const {
    if (!texture_) return nullptr;
    SpriteFrame* f = SpriteFrame::createWithTexture(
        texture_.get(), rectInPixels_, rectRotated_, unflippedOffset_ * contentScale(),
        Size(contentSize_.width * contentScale(), contentSize_.height * contentScale()));
    if (f) f->setName(imageName_);
    return f;
}

bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
    // Compares texture and pixel rectangle, not frame identity, so a different frame object
    // covering the same area also matches.
    return frame && frame->getTexture() == texture_.get() && frame->getRectInPixels() == rectInPixels_;
}

Quad Sprite::buildQuad(const AffineTransform& world, float alpha) const {
    Quad q{};
    // Without a texture, a size of 1 avoids dividing by zero.
    float W = texture_ ? static_cast<float>(texture_->getPixelsWide()) : 1.0f;
    float H = texture_ ? static_cast<float>(texture_->getPixelsHigh()) : 1.0f;
    const Rect& r = rectInPixels_;
    float left, right, top, bottom;
    // A rotated frame lies in the sheet turned a quarter clockwise, while its rectangle keeps the
    // upright size: a 30x20 picture takes up 20 across and 30 down. Its bottom edge therefore runs
    // down the left side of that area.
    if (rectRotated_) {
        left = r.origin.x / W;
        right = (r.origin.x + r.size.height) / W;
        top = r.origin.y / H;
        bottom = (r.origin.y + r.size.width) / H;
        // The picture's horizontal axis is vertical in the sheet, so flipping X swaps top and
        // bottom here, and flipping Y swaps left and right.
        if (flipX_) std::swap(top, bottom);
        if (flipY_) std::swap(left, right);
        q.bl.u = left, q.bl.v = top;
        q.br.u = left, q.br.v = bottom;
        q.tl.u = right, q.tl.v = top;
        q.tr.u = right, q.tr.v = bottom;
    } else {
        left = r.origin.x / W;
        right = (r.origin.x + r.size.width) / W;
        top = r.origin.y / H;
        bottom = (r.origin.y + r.size.height) / H;
        if (flipX_) std::swap(left, right);
        if (flipY_) std::swap(top, bottom);
        q.bl.u = left, q.bl.v = bottom;
        q.br.u = right, q.br.v = bottom;
        q.tl.u = left, q.tl.v = top;
        q.tr.u = right, q.tr.v = top;
    }
    float ox = offsetPosition_.x, oy = offsetPosition_.y;
    // Flipping mirrors the trimmed area within the untrimmed size too, otherwise a trimmed sprite
    // would jump sideways. With width 100, offset 25 and a trimmed width of 60, the new offset is
    // 15.
    if (flipX_) ox = contentSize_.width - ox - rect_.size.width;
    if (flipY_) oy = contentSize_.height - oy - rect_.size.height;
    float x1 = ox, y1 = oy, x2 = ox + rect_.size.width, y2 = oy + rect_.size.height;
    Point bl = world.apply(x1, y1), br = world.apply(x2, y1), tl = world.apply(x1, y2),
          tr = world.apply(x2, y2);
    // The sprite's own opacity is not read here; the caller's alpha must already include it, as
    // ProgressTimer::draw() arranges.
    Color4B c{color_.r, color_.g, color_.b, roundToByte(alpha * 255.0f)};
    q.bl.x = bl.x, q.bl.y = bl.y, q.bl.color = c;
    q.br.x = br.x, q.br.y = br.y, q.br.color = c;
    q.tl.x = tl.x, q.tl.y = tl.y, q.tl.color = c;
    q.tr.x = tr.x, q.tr.y = tr.y, q.tr.color = c;
    return q;
}

void Sprite::draw(Renderer& renderer, const AffineTransform& world, float alpha) {
    if (!texture_ || alpha <= 0.0f) return;
    Quad q = buildQuad(world, alpha);
    renderer.drawQuads(texture_.get(), &q, 1, blend_);
}

}  // namespace engine
