/*
 * A renderer whose drawing calls have no effect except that quads are counted, so a frame loop can
 * run without a graphics context.
 */
#pragma once

#include "engine/render/Renderer.h"

namespace engine {

// Draws nothing: logic tests and benchmarks of the frame loop.
class NullRenderer : public Renderer {
public:
    void beginFrame() override {}
    void endFrame() override {}
    void drawQuads(Texture2D*, const Quad*, size_t count, BlendFunc) override { quads_ += count; }
    void drawLines(const float*, size_t, Color4B, float) override {}
    void beginRenderTarget(Texture2D*, bool, Color4B) override {}
    void endRenderTarget() override {}
    void pushClip(float, float, float, float) override {}
    void popClip() override {}
    void textureChanged(Texture2D*) override {}
    void textureDestroyed(Texture2D*) override {}
    size_t quadsDrawn() const { return quads_; }

private:
    // Runs over the object's whole life: beginFrame does not reset it, so per-frame figures need a
    // difference.
    size_t quads_ = 0;
};

}  // namespace engine
