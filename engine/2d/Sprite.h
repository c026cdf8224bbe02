#pragma once

#include <string>

#include "engine/2d/Node.h"
#include "engine/2d/SpriteFrame.h"
#include "engine/render/Texture2D.h"

namespace engine {

// A textured rectangle: an image file, a rectangle of one, or a sprite-sheet
// frame. A file or frame that cannot be found is logged and shown as the
// placeholder checker, so a missing picture is visible and never a null.
class Sprite : public Node {
  public:
    ENGINE_CREATE_FUNC(Sprite);
    static Sprite* create(const std::string& file);
    static Sprite* create(const std::string& file, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Sprite* createWithSpriteFrameName(const std::string& frameName);
    bool init() override;
    const char* getClassName() const override { return "Sprite"; }

    Texture2D* getTexture() const { return texture_.get(); }
    // Shows the whole texture.
    void setTexture(Texture2D* texture);
    // A rectangle in design points of the current texture.
    void setTextureRect(const Rect& rect);
    void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return rect_; }
    bool isTextureRectRotated() const { return rectRotated_; }

    void setDisplayFrame(SpriteFrame* frame);
    void setDisplayFrameWithName(const std::string& frameName);
    // A frame describing what is shown now.
    SpriteFrame* displayFrame() const;
    bool isFrameDisplayed(SpriteFrame* frame) const;

    void setFlipX(bool flip) { flipX_ = flip; }
    void setFlipY(bool flip) { flipY_ = flip; }
    bool isFlipX() const { return flipX_; }
    bool isFlipY() const { return flipY_; }

    BlendFunc getBlendFunc() const { return blend_; }
    void setBlendFunc(BlendFunc blend) { blend_ = blend; }

    // The file or frame name the sprite shows ("" for a bare texture).
    const std::string& getImageName() const { return imageName_; }
    void setImageName(const std::string& name) { imageName_ = name; }
    bool isPlaceholder() const { return texture_ && texture_->isPlaceholder(); }

    void draw(Renderer& renderer, const AffineTransform& world, float alpha) override;
    // The quad draw() would emit, for subclasses that cut it (progress bars).
    Quad buildQuad(const AffineTransform& world, float alpha) const;

  protected:
    bool initWithTexture(Texture2D* texture, const Rect& rectInPoints, bool rotated);
    bool initWithSpriteFrame(SpriteFrame* frame);

    RefPtr<Texture2D> texture_;
    Rect rectInPixels_;  // texture pixels
    Rect rect_;          // design points
    Point offsetPosition_;  // where the trimmed rectangle sits inside the content size
    BlendFunc blend_ = kBlendPremultiplied;
    bool rectRotated_ = false;
    bool flipX_ = false;
    bool flipY_ = false;
    Point unflippedOffset_;
    std::string imageName_;
};

}  // namespace engine
