#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/render/Renderer.h"

namespace engine {

// A pixel rectangle of a framebuffer, origin at the bottom left (GL order).
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
};

// The one OpenGL ES 2 renderer behind both the window and the headless
// surface: batched textured quads, the blend functions the game names, a
// framebuffer object per render texture, scissor clips and thick lines drawn
// as quads. It needs a current GL ES 2 (or later) context for its whole life;
// the window or the surface provides one.
//
// Texture rules:
// - an ordinary Texture2D is uploaded on first use and again whenever its
//   generation changes; v = 0 is its first (top) row;
// - a render target (Texture2D::isRenderTarget) lives only on the GPU; its
//   design size is its pixel size divided by the content scale, and its first
//   row is the bottom of what was drawn (GL order), so a sprite that shows it
//   upright is flipped vertically;
// - vertex colours are straight (not premultiplied); the renderer multiplies
//   them into the premultiplied texel. A blend with a SrcAlpha source factor
//   (the plain alpha blend, the additive particle blend) gets the result it
//   would give on straight colour, through an equivalent separate blend.
//
// Speed. Without a GPU (a desktop that has none, headless screenshots, CI)
// Mesa's llvmpipe rasterizes on the CPU; four paths that change no pixel keep
// the game's own frames cheap there and cost nothing on a GPU. Each is kept
// for what it saves in those frames (bench_screen's slot screen with coins and
// sparks, 25 ms of CPU a frame, and bench_lobby's lobby, 3.4 ms, both with
// SLOT_BENCH_SURFACE=1; CPU of all threads with the path turned off):
// - an opaque texture at full alpha is drawn without blending, as a copy
//   (off: slot screen +26 to +31 %, lobby +16 %);
// - art whose texels land exactly on pixels is sampled nearest, which gives
//   what linear gives there (off: slot screen +17 to +21 %, lobby +42 to +45 %);
// - quads of opaque white take a texel-only shader (off: +8 to +14 %, +24 %);
// - the screen's alpha must stay 1 (the read-back and destination-alpha
//   blends rely on it): a blend that keeps it 1 by itself writes alpha, and
//   only the others mask it off (always masked: +23 %, +5 to +8 %).
// The off-screen surface is drawn upside down so that a read-back is one copy
// (the screenshot path; bench_render's drawn-and-read frame takes 20 % longer
// without). The render tests hold every path to the same pixels. The program
// sets no llvmpipe environment variable: LP_NUM_THREADS stays the user's (or
// CI's) to choose.
class GlesRenderer : public Renderer {
  public:
    GlesRenderer();
    ~GlesRenderer() override;

    // Compiles the shaders; false (and a log line) when the context cannot.
    bool init();

    // The context went away with every object in it (the phone's host let it
    // go, or its owner destroyed it): every GL name is forgotten, none deleted.
    // Nothing may be drawn until contextRestored().
    void contextLost();
    // A new context is current: the shaders, buffers and state cache are made
    // again, and every texture is uploaded anew from its pixels on its next use.
    // Render targets come back empty (their pixels lived on the GPU only).
    bool contextRestored();

    // The design space drawn into the default framebuffer, and where it lands
    // there (the letter-boxed viewport); the rest of the framebuffer is black.
    void setDesign(float width, float height, float contentScale);
    void setViewport(PixelRect viewport, int framebufferWidth, int framebufferHeight);
    void setDefaultFramebuffer(unsigned fbo) { defaultFbo_ = fbo; }
    // Off-screen only: draw the screen upside down in GL terms, so its rows lie
    // in memory top first and a read-back is one copy with no flipping.
    void setFlipScreen(bool on) { flipScreen_ = on; }
    void setClearColor(Color4B c) { clearColor_ = c; }
    const PixelRect& viewport() const { return viewport_; }
    // Off: frames draw nothing on screen, only into render textures (which
    // keep what is drawn into them and must stay right). A headless run that
    // only needs pictures now and then draws the tree itself when it takes one.
    void setScreenDrawing(bool on) { screenDrawing_ = on; }
    bool isScreenDrawing() const { return screenDrawing_; }

    void beginFrame() override;
    void endFrame() override;
    void drawQuads(Texture2D* texture, const Quad* quads, size_t count, BlendFunc blend) override;
    void drawLines(const float* xy, size_t pointCount, Color4B color, float width) override;
    void beginRenderTarget(Texture2D* target, bool clear, Color4B clearColor) override;
    void endRenderTarget() override;
    void pushClip(float x, float y, float width, float height) override;
    void popClip() override;
    void textureChanged(Texture2D* texture) override;
    void textureDestroyed(Texture2D* texture) override;

    // The viewport of the default framebuffer as RGBA8, rows from the top,
    // alpha forced opaque (the screen has no transparency).
    bool readViewport(std::vector<uint8_t>& rgba, int& width, int& height);
    // A render target's pixels as premultiplied RGBA8, rows from the top of
    // the texture (so row 0 is the bottom of what was drawn).
    bool readRenderTarget(Texture2D* target, std::vector<uint8_t>& rgba);

    // Waits until every command sent has been carried out (timing, read-back order).
    void finish();

    size_t drawCallsLastFrame() const { return drawCallsLast_; }

  protected:
    // Frees every GL object while the context is still current; the owner of
    // the context calls it before tearing the context down.
    void releaseGl();

  private:
    struct GpuTexture {
        Texture2D* owner = nullptr;
        unsigned texture = 0;
        unsigned fbo = 0;
        uint64_t generation = 0;
        int width = 0, height = 0;
        bool opaque = false;   // every texel has full alpha
        bool nearest = false;  // the filter currently set on the texture
    };
    struct Target {
        GpuTexture* gpu;
        float designW, designH;
        PixelRect viewport;
        std::vector<PixelRect> clips;
    };

    GpuTexture* gpuFor(Texture2D* texture);
    void freeGpu(GpuTexture* gpu);
    void flush();
    void ensureTarget();
    void bindTarget(const Target& t);
    void applyScissor(const Target& t);
    int glRowOf(const Target& t, int y, int height) const;
    void setBatchState(unsigned texture, GpuTexture* gpu, bool nearest, bool opaqueSource, bool white,
                       BlendFunc blend);
    bool keepsScreenOpaque() const;
    void setAlphaWrite(bool on);
    bool pixelExact(const Quad* quads, size_t count, int texW, int texH) const;

    struct Program {
        unsigned id = 0;
        int locProj = -1;
    };
    bool linkProgram(Program& p, const char* vertexSource, const char* fragmentSource);
    Program programs_[2];  // [0] texel times vertex colour, [1] texel alone (white quads)
    int currentProgram_ = 1;
    unsigned vbo_ = 0, ibo_ = 0, white_ = 0;

    float designW_ = 480, designH_ = 320, scale_ = 1;
    PixelRect viewport_{0, 0, 480, 320};
    int fbWidth_ = 480, fbHeight_ = 480;
    unsigned defaultFbo_ = 0;
    int maxTextureSize_ = 2048;
    bool screenDrawing_ = true;
    bool flipScreen_ = false;
    Color4B clearColor_{0, 0, 0, 255};

    std::vector<Target> targets_;  // [0] is the default framebuffer
    std::unordered_map<Texture2D*, GpuTexture*> gpu_;

    struct GVertex {
        float x, y, u, v;
        Color4B color;
    };
    std::vector<GVertex> vertices_;
    std::vector<uint8_t> readScratch_;
    unsigned batchTexture_ = 0;
    GpuTexture* batchGpu_ = nullptr;
    bool batchNearest_ = false;
    BlendFunc batchBlend_;
    bool batchStraight_ = false;
    bool batchOpaqueSource_ = false;  // every fragment of the batch has alpha 1
    bool batchWhite_ = false;         // every vertex colour is opaque white
    bool alphaWrite_ = true;          // the colour mask's alpha bit as last set
    size_t batchQuads_ = 0;
    size_t drawCalls_ = 0, drawCallsLast_ = 0;
};

}  // namespace engine
