/*
 * Gives the GL ES renderer an off-screen texture to draw into instead of a window, and reads the
 * result back as pixels or PNG. Creation goes context, surface, renderer set-up, then design size
 * and viewport; restoring after a loss repeats the first three with the stored pixel size. The
 * texture and framebuffer names belong to the current context and are forgotten with it.
 */
#include "engine/render/SurfaceRenderer.h"

#include <GLES2/gl2.h>

#include <cmath>

#include "engine/base/Log.h"
#include "engine/render/PngWriter.h"
#include "engine/render/gles/EglContext.h"

namespace engine {

std::unique_ptr<SurfaceRenderer> SurfaceRenderer::create(float designWidth, float designHeight,
                                                         float contentScale) {
    if (designWidth <= 0 || designHeight <= 0 || contentScale <= 0) return nullptr;
    auto ctx = EglContext::create();
    if (!ctx) return nullptr;
    std::unique_ptr<SurfaceRenderer> r(new SurfaceRenderer);
    r->context_ = std::move(ctx);
    // Rounded to the nearest pixel, halves upward: 67 points at 1.5 are 100.5, so 101.
    r->width_ = int(std::lround(designWidth * contentScale));
    r->height_ = int(std::lround(designHeight * contentScale));
    // On failure the destructor of `r` releases whatever was made so far.
    if (!r->makeSurface() || !r->init()) return nullptr;
    r->setDesign(designWidth, designHeight, contentScale);
    r->setFlipScreen(true);
    r->setViewport({0, 0, r->width_, r->height_}, r->width_, r->height_);
    return r;
}

bool SurfaceRenderer::makeSurface() {
    glGenTextures(1, &colour_);
    glBindTexture(GL_TEXTURE_2D, colour_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The default minifying filter expects mipmaps, and this texture has only level 0.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        logWarning("renderer: the off-screen surface %dx%d is incomplete", width_, height_);
        return false;
    }
    // A surfaceless context has no window framebuffer behind name 0, so drawing to the screen has
    // to be directed to this one.
    setDefaultFramebuffer(fbo_);
    return true;
}

void SurfaceRenderer::loseContext() {
    if (!context_) return;
    contextLost();
    context_.reset();
    // The names died with the context; kept, they could later refer to unrelated objects in a new
    // one.
    fbo_ = colour_ = 0;
}

bool SurfaceRenderer::restoreContext() {
    // Drops a context that is still alive first, so calling this without a prior loss also works.
    loseContext();
    context_ = EglContext::create();
    if (!context_) return false;
    return makeSurface() && contextRestored();
}

SurfaceRenderer::~SurfaceRenderer() {
    if (!context_) return;
    // Deletions act on whichever context is current, so ours must be made current before them.
    // After a loss there is nothing left to delete, hence the early return above.
    context_->makeCurrent();
    releaseGl();
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (colour_) glDeleteTextures(1, &colour_);
}

bool SurfaceRenderer::readPixels(std::vector<uint8_t>& rgba) {
    int w = 0, h = 0;
    return readViewport(rgba, w, h);
}

bool SurfaceRenderer::writePng(const std::string& path) {
    std::vector<uint8_t> rgba;
    if (!readPixels(rgba)) {
        logWarning("renderer: cannot read the surface back for %s", path.c_str());
        return false;
    }
    // Uses the surface size, which matches the pixels read because the viewport set at creation
    // covers the whole surface.
    return PngWriter::writeFile(path, rgba.data(), width_, height_);
}

}  // namespace engine
