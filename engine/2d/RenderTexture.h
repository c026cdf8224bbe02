#pragma once

#include "engine/2d/Sprite.h"

namespace engine {

// An off-screen picture. Nodes visited between begin() and end() are drawn
// into its texture (placed by their own transforms, origin at the texture's
// bottom left) instead of the screen; the result is shown by getSprite(), a
// child that draws with whatever blend function it is given. The texture's
// rows run bottom first, as GPUs store them, so getSprite() is flipped
// vertically; a sprite made by hand from getTexture() needs setFlipY(true).
//
// Drawing happens when begin()/end() are called, usually from a callback,
// outside the director's frame; the renderer must accept that. The texture is
// getWidth() x getHeight() design points at the content scale.
class RenderTexture : public Node {
  public:
    static RenderTexture* create(int width, int height);
    bool initWithSize(int width, int height);
    const char* getClassName() const override { return "RenderTexture"; }

    // Keeps what was drawn before (a new render texture starts transparent).
    void begin();
    void beginWithClear(const Color4B& color);
    void end();
    void clear(const Color4B& color);

    Sprite* getSprite() const { return sprite_; }
    Texture2D* getTexture() const { return texture_.get(); }

  private:
    RefPtr<Texture2D> texture_;
    Sprite* sprite_ = nullptr;
    bool drawing_ = false;
};

}  // namespace engine
