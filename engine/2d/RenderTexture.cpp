/*
 * Lets nodes be drawn into a texture that a child sprite then shows. Initialisation makes the
 * texture, marks it as a render target and wraps it in the sprite. After that, begin() or
 * beginWithClear() opens a pass on the director's renderer and end() closes it, with drawing_
 * keeping the calls paired.
 */
#include "engine/2d/RenderTexture.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/director/Director.h"

namespace engine {

namespace {
constexpr int kMaxSide = 4096;
}

RenderTexture* RenderTexture::create(int width, int height) {
    auto* r = new RenderTexture();
    return createAutoreleased(r, r->initWithSize(width, height));
}

bool RenderTexture::initWithSize(int width, int height) {
    float scale = Director::getInstance()->getContentScaleFactor();
    int pw = static_cast<int>(std::lround(width * scale));
    int ph = static_cast<int>(std::lround(height * scale));
    // The limit applies to pixels, not points: at a content scale of 2, a side of 2048 passes as
    // 4096 and 2049 is refused.
    if (width <= 0 || height <= 0 || pw > kMaxSide || ph > kMaxSide) {
        logWarning("render texture: refusing a %dx%d target", width, height);
        return false;
    }
    std::vector<uint8_t> transparent(static_cast<size_t>(pw) * ph * 4, 0);
    texture_ = Texture2D::createWithPixels(pw, ph, std::move(transparent));
    if (!texture_) return false;
    texture_->setRenderTarget(true);
    anchorPoint_ = Point(0.5f, 0.5f);
    setContentSize(Size(static_cast<float>(width), static_cast<float>(height)));
    sprite_ = Sprite::createWithTexture(texture_.get());
    sprite_->setAnchorPoint(Point(0, 0));
    // Back ends keep a render target's rows bottom first (GL order); flipped, the sprite shows it upright.
    sprite_->setFlipY(true);
    addChild(sprite_);
    return true;
}

void RenderTexture::begin() {
    if (drawing_) return;
    drawing_ = true;
    Director::getInstance()->getRenderer()->beginRenderTarget(texture_.get(), false, Color4B{0, 0, 0, 0});
}

void RenderTexture::beginWithClear(const Color4B& color) {
    // While a pass is open a second start is ignored, including its clear colour.
    if (drawing_) return;
    drawing_ = true;
    Director::getInstance()->getRenderer()->beginRenderTarget(texture_.get(), true, color);
}

void RenderTexture::end() {
    if (!drawing_) return;
    drawing_ = false;
    Director::getInstance()->getRenderer()->endRenderTarget();
    // The renderer has altered the pixels, so the texture is marked once the pass is closed.
    texture_->markChanged();
}

void RenderTexture::clear(const Color4B& color) {
    beginWithClear(color);
    end();
}

}  // namespace engine
