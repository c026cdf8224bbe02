#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/gles/GlesRenderer.h"

namespace engine {

class EglContext;

// The headless back end: the same GL ES renderer as the window, drawing into
// an off-screen image of the design size times the content scale (960 × 640
// for 480 × 320 at 2.0) on an EGL surfaceless context. No display, no GPU
// needed (Mesa's llvmpipe draws on the CPU; LP_NUM_THREADS bounds its threads).
class SurfaceRenderer : public GlesRenderer {
  public:
    // Null (and a log line) when no GL ES context can be had.
    static std::unique_ptr<SurfaceRenderer> create(float designWidth, float designHeight, float contentScale);
    ~SurfaceRenderer() override;

    int pixelWidth() const { return width_; }
    int pixelHeight() const { return height_; }

    // Destroys the GL context with everything in it, as a phone does when the
    // application leaves the screen; nothing is drawn until restoreContext().
    void loseContext();
    bool hasContext() const { return context_ != nullptr; }
    // A new context, surface and shaders; textures upload again on their next use.
    bool restoreContext();

    // The last frame drawn, RGBA8 rows from the top, opaque.
    bool readPixels(std::vector<uint8_t>& rgba);
    bool writePng(const std::string& path);

  private:
    SurfaceRenderer() = default;
    // The off-screen colour buffer and its framebuffer in the current context.
    bool makeSurface();
    std::unique_ptr<EglContext> context_;
    unsigned fbo_ = 0, colour_ = 0;
    int width_ = 0, height_ = 0;
};

}  // namespace engine
