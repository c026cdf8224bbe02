/*
 * Builds frames in texture pixels and hands their measures out in design points. The factories
 * funnel into the five-argument createWithTexture, and the getters divide the stored pixels by the
 * Director's content scale on each call, so a changed scale shows at the next read. Nothing in
 * points is stored.
 */
#include "engine/2d/SpriteFrame.h"

#include "engine/2d/TextureCache.h"
#include "engine/director/Director.h"

namespace engine {

namespace {
float scale() {
    return Director::getInstance()->getContentScaleFactor();
}
}  // namespace

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rectInPixels, bool rotated,
                                            const Point& offsetInPixels, const Size& originalSizeInPixels) {
    // No texture gives no frame; the other factories pass this null on. The result is
    // autoreleased, so a caller that keeps it must retain it.
    if (!texture) return nullptr;
    auto* f = new SpriteFrame();
    f->texture_ = texture;
    f->rectInPixels_ = rectInPixels;
    f->rotated_ = rotated;
    f->offsetInPixels_ = offsetInPixels;
    f->originalSizeInPixels_ = originalSizeInPixels;
    f->autorelease();
    return f;
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rectInPixels) {
    return createWithTexture(texture, rectInPixels, false, Point(), rectInPixels.size);
}

SpriteFrame* SpriteFrame::createWithFile(const std::string& file) {
    // addImage answers a missing file with a placeholder, never null, so its size can be read
    // without a check.
    Texture2D* t = TextureCache::getInstance()->addImage(file);
    Rect r(0, 0, static_cast<float>(t->getPixelsWide()), static_cast<float>(t->getPixelsHigh()));
    SpriteFrame* f = createWithTexture(t, r);
    if (f) f->name_ = file;
    return f;
}

Rect SpriteFrame::getRect() const {
    // At a scale of 2, pixels (64, 32, 128, 64) become points (32, 16, 64, 32).
    float s = scale();
    return Rect(rectInPixels_.origin.x / s, rectInPixels_.origin.y / s, rectInPixels_.size.width / s,
                rectInPixels_.size.height / s);
}

Point SpriteFrame::getOffset() const {
    return offsetInPixels_ * (1.0f / scale());
}

Size SpriteFrame::getOriginalSize() const {
    float s = scale();
    return Size(originalSizeInPixels_.width / s, originalSizeInPixels_.height / s);
}

}  // namespace engine
