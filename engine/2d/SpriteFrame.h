#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Texture2D.h"

namespace engine {

// A rectangle of a texture shown by a sprite. Rectangles are kept in texture
// pixels (as sprite sheets write them) and in design points (pixels divided by
// the content scale). A rotated frame is stored turned 90 degrees clockwise in
// the texture. `offset` and `originalSize` describe trimmed transparent borders.
class SpriteFrame : public Ref {
  public:
    // `rectInPixels` of `texture`; offset and original size in pixels.
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rectInPixels, bool rotated,
                                          const Point& offsetInPixels, const Size& originalSizeInPixels);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rectInPixels);
    // The whole image file as one frame (frame animations over separate files).
    static SpriteFrame* createWithFile(const std::string& file);

    Texture2D* getTexture() const { return texture_.get(); }
    const Rect& getRectInPixels() const { return rectInPixels_; }
    Rect getRect() const;
    bool isRotated() const { return rotated_; }
    Point getOffset() const;
    const Point& getOffsetInPixels() const { return offsetInPixels_; }
    Size getOriginalSize() const;
    const Size& getOriginalSizeInPixels() const { return originalSizeInPixels_; }
    // The frame's name in the cache, or its image file.
    const std::string& getName() const { return name_; }
    void setName(const std::string& name) { name_ = name; }

  private:
    RefPtr<Texture2D> texture_;
    Rect rectInPixels_;
    bool rotated_ = false;
    Point offsetInPixels_;
    Size originalSizeInPixels_;
    std::string name_;
};

}  // namespace engine
