#include "engine/render/gles/GlesRenderer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/render/Texture2D.h"

namespace engine {

namespace {

// One draw call holds at most this many quads: 16-bit indices.
constexpr size_t kMaxBatchQuads = 16000;

// Two pipelines, both a texture in premultiplied alpha: one multiplies in the
// vertex colour, the other is for quads whose colour is opaque white
// (backgrounds, symbols, buttons; most of a frame's pixels), where the product
// is the texel itself and the colour is neither interpolated nor multiplied
// (see the header for what that saves). Blends written for straight colour (a
// SrcAlpha source factor) are mapped onto them exactly in flush().
const char* kVertexShader = R"(
attribute vec2 a_pos;
attribute vec2 a_uv;
attribute vec4 a_color;
uniform vec4 u_proj;
varying vec2 v_uv;
varying vec4 v_color;
void main() {
    gl_Position = vec4(a_pos * u_proj.xy + u_proj.zw, 0.0, 1.0);
    v_uv = a_uv;
    v_color = vec4(a_color.rgb * a_color.a, a_color.a);
}
)";

const char* kFragmentShader = R"(
precision mediump float;
uniform sampler2D u_tex;
varying vec2 v_uv;
varying vec4 v_color;
void main() {
    gl_FragColor = texture2D(u_tex, v_uv) * v_color;
}
)";

const char* kPlainVertexShader = R"(
attribute vec2 a_pos;
attribute vec2 a_uv;
uniform vec4 u_proj;
varying vec2 v_uv;
void main() {
    gl_Position = vec4(a_pos * u_proj.xy + u_proj.zw, 0.0, 1.0);
    v_uv = a_uv;
}
)";

const char* kPlainFragmentShader = R"(
precision mediump float;
uniform sampler2D u_tex;
varying vec2 v_uv;
void main() {
    gl_FragColor = texture2D(u_tex, v_uv);
}
)";

bool isWhite(Color4B c) {
    return c.r == 255 && c.g == 255 && c.b == 255 && c.a == 255;
}

GLenum glFactor(BlendFactor f) {
    switch (f) {
        case BlendFactor::Zero:
            return GL_ZERO;
        case BlendFactor::One:
            return GL_ONE;
        case BlendFactor::SrcAlpha:
            return GL_SRC_ALPHA;
        case BlendFactor::OneMinusSrcAlpha:
            return GL_ONE_MINUS_SRC_ALPHA;
        case BlendFactor::DstAlpha:
            return GL_DST_ALPHA;
        case BlendFactor::OneMinusDstAlpha:
            return GL_ONE_MINUS_DST_ALPHA;
        case BlendFactor::SrcColor:
            return GL_SRC_COLOR;
        case BlendFactor::OneMinusSrcColor:
            return GL_ONE_MINUS_SRC_COLOR;
        case BlendFactor::DstColor:
            return GL_DST_COLOR;
        case BlendFactor::OneMinusDstColor:
            return GL_ONE_MINUS_DST_COLOR;
    }
    return GL_ONE;
}

GLuint compile(GLenum type, const char* source) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char buf[1024] = {};
        glGetShaderInfoLog(s, sizeof buf, nullptr, buf);
        logWarning("renderer: shader does not compile: %s", buf);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

PixelRect intersect(const PixelRect& a, const PixelRect& b) {
    int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    int x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

}  // namespace

GlesRenderer::GlesRenderer() = default;

GlesRenderer::~GlesRenderer() {
    releaseGl();
}

void GlesRenderer::releaseGl() {
    // Owners may already be gone (a texture that died without telling us), so
    // their handles are left alone; a stale handle never matches a new renderer's entry.
    for (auto& e : gpu_) freeGpu(e.second);
    gpu_.clear();
    for (Program& p : programs_) {
        if (p.id) glDeleteProgram(p.id);
        p = Program{};
    }
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (ibo_) glDeleteBuffers(1, &ibo_);
    if (white_) glDeleteTextures(1, &white_);
    vbo_ = ibo_ = white_ = 0;
}

void GlesRenderer::contextLost() {
    for (auto& e : gpu_) delete e.second;
    gpu_.clear();
    for (Program& p : programs_) p = Program{};
    vbo_ = ibo_ = white_ = 0;
    targets_.clear();
    vertices_.clear();
    batchQuads_ = 0;
    batchTexture_ = 0;
    batchGpu_ = nullptr;
    currentProgram_ = 1;
    alphaWrite_ = true;
}

bool GlesRenderer::contextRestored() {
    contextLost();  // whatever is still named belonged to the old context
    return init();
}

bool GlesRenderer::linkProgram(Program& p, const char* vertexSource, const char* fragmentSource) {
    GLuint vs = compile(GL_VERTEX_SHADER, vertexSource);
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentSource);
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return false;
    }
    p.id = glCreateProgram();
    glAttachShader(p.id, vs);
    glAttachShader(p.id, fs);
    glBindAttribLocation(p.id, 0, "a_pos");
    glBindAttribLocation(p.id, 1, "a_uv");
    glBindAttribLocation(p.id, 2, "a_color");
    glLinkProgram(p.id);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
    if (!ok) {
        logWarning("renderer: shader program does not link");
        return false;
    }
    p.locProj = glGetUniformLocation(p.id, "u_proj");
    glUseProgram(p.id);
    glUniform1i(glGetUniformLocation(p.id, "u_tex"), 0);
    return true;
}

bool GlesRenderer::init() {
    if (!linkProgram(programs_[0], kVertexShader, kFragmentShader) ||
        !linkProgram(programs_[1], kPlainVertexShader, kPlainFragmentShader))
        return false;
    currentProgram_ = 1;

    std::vector<uint16_t> indices(kMaxBatchQuads * 6);
    for (size_t i = 0; i < kMaxBatchQuads; ++i) {
        uint16_t b = static_cast<uint16_t>(i * 4);
        // Corners arrive as bl, br, tl, tr.
        uint16_t q[6] = {
            b, uint16_t(b + 1), uint16_t(b + 2), uint16_t(b + 2), uint16_t(b + 1), uint16_t(b + 3)};
        std::memcpy(&indices[i * 6], q, sizeof q);
    }
    glGenBuffers(1, &ibo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, indices.size() * 2, indices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &vbo_);

    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    vertices_.reserve(4096);
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize_);
    return true;
}

void GlesRenderer::setDesign(float width, float height, float contentScale) {
    designW_ = width;
    designH_ = height;
    scale_ = contentScale > 0 ? contentScale : 1.0f;
}

void GlesRenderer::setViewport(PixelRect viewport, int framebufferWidth, int framebufferHeight) {
    viewport_ = viewport;
    fbWidth_ = framebufferWidth;
    fbHeight_ = framebufferHeight;
}

int GlesRenderer::glRowOf(const Target& t, int y, int height) const {
    // A flipped screen keeps rows top first in memory: mirror bottom-up rectangles.
    return (!t.gpu && flipScreen_) ? fbHeight_ - (y + height) : y;
}

void GlesRenderer::bindTarget(const Target& t) {
    glBindFramebuffer(GL_FRAMEBUFFER, t.gpu ? t.gpu->fbo : defaultFbo_);
    glViewport(t.viewport.x, glRowOf(t, t.viewport.y, t.viewport.height), t.viewport.width,
               t.viewport.height);
    for (const Program& p : programs_) {
        glUseProgram(p.id);
        if (!t.gpu && flipScreen_)
            glUniform4f(p.locProj, 2.0f / t.designW, -2.0f / t.designH, -1.0f, 1.0f);
        else
            glUniform4f(p.locProj, 2.0f / t.designW, 2.0f / t.designH, -1.0f, -1.0f);
    }
    currentProgram_ = 1;
    // The screen starts masked (see flush()); render textures keep their
    // alpha (masks depend on it).
    setAlphaWrite(t.gpu != nullptr);
    applyScissor(t);
}

void GlesRenderer::setAlphaWrite(bool on) {
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, on ? GL_TRUE : GL_FALSE);
    alphaWrite_ = on;
}

bool GlesRenderer::keepsScreenOpaque() const {
    // With the destination alpha at 1 and the source's premultiplied alpha a,
    // the result alpha is a * S + D, clamped. It stays 1 when D is 1 on the
    // alpha channel (One, DstAlpha, DstColor), when S = 1 meets D = 1 - a
    // (a straight SrcAlpha source is drawn with One, see flush()), and when
    // blending is off and every fragment has alpha 1.
    BlendFactor src = batchBlend_.src, dst = batchBlend_.dst;
    if (src == BlendFactor::One && dst == BlendFactor::Zero) return batchOpaqueSource_;
    if (dst == BlendFactor::One || dst == BlendFactor::DstAlpha || dst == BlendFactor::DstColor) return true;
    bool oneMinusA = dst == BlendFactor::OneMinusSrcAlpha || dst == BlendFactor::OneMinusSrcColor;
    return oneMinusA && (src == BlendFactor::One || src == BlendFactor::SrcAlpha);
}

void GlesRenderer::applyScissor(const Target& t) {
    if (t.clips.empty()) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    const PixelRect& r = t.clips.back();
    glEnable(GL_SCISSOR_TEST);
    glScissor(r.x, glRowOf(t, r.y, r.height), r.width, r.height);
}

void GlesRenderer::ensureTarget() {
    if (!targets_.empty()) return;
    // Render textures may be drawn before the first frame (a scene built at launch).
    targets_.push_back({nullptr, designW_, designH_, viewport_, {}});
    glEnable(GL_BLEND);
    bindTarget(targets_.back());
}

void GlesRenderer::beginFrame() {
    drawCalls_ = 0;
    targets_.clear();
    targets_.push_back({nullptr, designW_, designH_, viewport_, {}});
    glBindFramebuffer(GL_FRAMEBUFFER, defaultFbo_);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glViewport(0, 0, fbWidth_, fbHeight_);
    setAlphaWrite(true);
    if (screenDrawing_) {
        glClearColor(clearColor_.r / 255.0f, clearColor_.g / 255.0f, clearColor_.b / 255.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glEnable(GL_BLEND);
    bindTarget(targets_.back());
    batchTexture_ = 0;
    batchQuads_ = 0;
    batchGpu_ = nullptr;
    vertices_.clear();
}

void GlesRenderer::endFrame() {
    flush();
    // A render target left open by a faulty visit must not swallow the next frame.
    if (targets_.size() > 1) {
        logWarning("renderer: a render target was left open at the end of the frame");
        targets_.resize(1);
        bindTarget(targets_.back());
    }
    drawCallsLast_ = drawCalls_;
}

GlesRenderer::GpuTexture* GlesRenderer::gpuFor(Texture2D* texture) {
    auto it = gpu_.find(texture);
    GpuTexture* g = nullptr;
    if (it != gpu_.end()) {
        g = it->second;
        if (texture->rendererHandle != g) {
            // A new texture at a dead one's address: the old copy is stale.
            if (batchGpu_ == g) flush();
            freeGpu(g);
            gpu_.erase(it);
            g = nullptr;
        }
    }
    int w = texture->getPixelsWide(), h = texture->getPixelsHigh();
    if (!g) {
        g = new GpuTexture;
        g->owner = texture;
        glGenTextures(1, &g->texture);
        glBindTexture(GL_TEXTURE_2D, g->texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        gpu_[texture] = g;
        texture->rendererHandle = g;
    }
    if (texture->isRenderTarget()) {
        if (g->width != w || g->height != h || !g->fbo) {
            glBindTexture(GL_TEXTURE_2D, g->texture);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
            if (!g->fbo) glGenFramebuffers(1, &g->fbo);
            glBindFramebuffer(GL_FRAMEBUFFER, g->fbo);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, g->texture, 0);
            if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
                logWarning("renderer: render target %dx%d is incomplete", w, h);
            glClearColor(0, 0, 0, 0);
            glDisable(GL_SCISSOR_TEST);
            setAlphaWrite(true);
            glViewport(0, 0, w, h);
            glClear(GL_COLOR_BUFFER_BIT);
            g->width = w;
            g->height = h;
            g->generation = texture->generation();
            // Restore whatever target was bound.
            if (!targets_.empty()) bindTarget(targets_.back());
        }
        return g;
    }
    if (g->generation != texture->generation() || g->width != w || g->height != h) {
        glBindTexture(GL_TEXTURE_2D, g->texture);
        const auto& px = texture->pixels();
        bool complete = w > 0 && h > 0 && px.size() >= size_t(w) * size_t(h) * 4;
        bool fits = w <= maxTextureSize_ && h <= maxTextureSize_;
        if (complete && fits) {
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        } else {
            // Shown as one magenta texel: wrong art stays visible instead of vanishing.
            logWarning("renderer: cannot upload a %dx%d texture %s (limit %d)", w, h,
                       texture->getPath().c_str(), maxTextureSize_);
            const uint8_t magenta[4] = {255, 0, 255, 255};
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, magenta);
            complete = false;
        }
        g->generation = texture->generation();
        g->width = w;
        g->height = h;
        g->opaque = complete;
        for (size_t i = 3; complete && i < px.size(); i += 4) {
            if (px[i] != 255) {
                g->opaque = false;
                break;
            }
        }
    }
    return g;
}

void GlesRenderer::freeGpu(GpuTexture* gpu) {
    if (gpu->fbo) glDeleteFramebuffers(1, &gpu->fbo);
    if (gpu->texture) glDeleteTextures(1, &gpu->texture);
    delete gpu;
}

void GlesRenderer::setBatchState(unsigned texture, GpuTexture* gpu, bool nearest, bool opaqueSource,
                                 bool white, BlendFunc blend) {
    bool straight = blend.src == BlendFactor::SrcAlpha;
    if (batchQuads_ > 0 &&
        (texture != batchTexture_ || blend != batchBlend_ || straight != batchStraight_ ||
         nearest != batchNearest_ || opaqueSource != batchOpaqueSource_ || white != batchWhite_))
        flush();
    batchTexture_ = texture;
    batchWhite_ = white;
    batchOpaqueSource_ = opaqueSource;
    batchGpu_ = gpu;
    batchNearest_ = nearest;
    batchBlend_ = blend;
    batchStraight_ = straight;
}

bool GlesRenderer::pixelExact(const Quad* quads, size_t count, int texW, int texH) const {
    const Target& t = targets_.back();
    float sx = float(t.viewport.width) / t.designW, sy = float(t.viewport.height) / t.designH;
    auto whole = [](float v) { return std::fabs(v - std::round(v)) < 1e-3f; };
    auto same = [](float a, float b) { return std::fabs(a - b) < 1e-3f; };
    for (size_t i = 0; i < count; ++i) {
        const Quad& q = quads[i];
        // Unrotated (flips allowed): edges along the axes, texture axes along them too.
        if (!same(q.bl.y, q.br.y) || !same(q.tl.y, q.tr.y) || !same(q.bl.x, q.tl.x) ||
            !same(q.br.x, q.tr.x) || !same(q.bl.v, q.br.v) || !same(q.tl.v, q.tr.v) ||
            !same(q.bl.u, q.tl.u) || !same(q.br.u, q.tr.u))
            return false;
        float x0 = q.bl.x * sx, x1 = q.br.x * sx, y0 = q.bl.y * sy, y1 = q.tl.y * sy;
        float u0 = q.bl.u * float(texW), u1 = q.br.u * float(texW), v0 = q.bl.v * float(texH),
              v1 = q.tl.v * float(texH);
        if (!same(std::fabs(x1 - x0), std::fabs(u1 - u0)) || !same(std::fabs(y1 - y0), std::fabs(v1 - v0)))
            return false;
        if (!whole(x0) || !whole(y0) || !whole(u0) || !whole(v0)) return false;
    }
    return true;
}

void GlesRenderer::flush() {
    if (batchQuads_ == 0) return;
    glBindTexture(GL_TEXTURE_2D, batchTexture_);
    if (batchGpu_ && batchGpu_->nearest != batchNearest_) {
        GLint f = batchNearest_ ? GL_NEAREST : GL_LINEAR;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
        batchGpu_->nearest = batchNearest_;
    }
    // The screen is opaque: its alpha stays at the cleared 1, so a read-back
    // needs no fixing. A blend that keeps it 1 writes all four channels, the
    // fast path; any other leaves the screen's alpha alone.
    bool screen = targets_.back().gpu == nullptr;
    bool opaqueOnScreen = screen && keepsScreenOpaque();
    if (screen && alphaWrite_ != opaqueOnScreen) setAlphaWrite(opaqueOnScreen);
    if (batchBlend_.src == BlendFactor::One && batchBlend_.dst == BlendFactor::Zero) {
        glDisable(GL_BLEND);
    } else if (batchStraight_ && opaqueOnScreen) {
        // Premultiplied output under (One, X) is the straight blend on colour,
        // and on alpha it gives the 1 the screen keeps anyway.
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, glFactor(batchBlend_.dst));
    } else if (batchStraight_) {
        // The shader's colour is premultiplied: rgb' = rgb * a. A straight
        // (SrcAlpha, X) blend gives rgb * a * 1 for colour and a * a for alpha,
        // so (One, X) on colour and (SrcAlpha, X) on alpha is the same blend.
        glEnable(GL_BLEND);
        GLenum dst = glFactor(batchBlend_.dst);
        glBlendFuncSeparate(GL_ONE, dst, GL_SRC_ALPHA, dst);
    } else {
        glEnable(GL_BLEND);
        glBlendFunc(glFactor(batchBlend_.src), glFactor(batchBlend_.dst));
    }
    int program = batchWhite_ ? 1 : 0;
    if (program != currentProgram_) {
        glUseProgram(programs_[program].id);
        currentProgram_ = program;
    }
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // Orphaning the buffer each time lets the driver avoid waiting on the last draw.
    glBufferData(GL_ARRAY_BUFFER, vertices_.size() * sizeof(GVertex), vertices_.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(GVertex), reinterpret_cast<void*>(0));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(GVertex), reinterpret_cast<void*>(8));
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(GVertex), reinterpret_cast<void*>(16));
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batchQuads_ * 6), GL_UNSIGNED_SHORT, nullptr);
    ++drawCalls_;
    batchQuads_ = 0;
    batchGpu_ = nullptr;
    vertices_.clear();
}

void GlesRenderer::drawQuads(Texture2D* texture, const Quad* quads, size_t count, BlendFunc blend) {
    if (count == 0) return;
    ensureTarget();
    if (!screenDrawing_ && targets_.size() == 1) return;
    unsigned tex = white_;
    bool opaque = true;
    GpuTexture* g = nullptr;
    bool nearest = false;
    if (texture) {
        g = gpuFor(texture);
        // Sampling the target being drawn into is undefined in GL: skip it.
        if (g->fbo && targets_.back().gpu == g) return;
        tex = g->texture;
        opaque = g->opaque;
        // Texel centres on pixel centres: nearest sampling gives exactly what
        // linear would, at a fraction of the software rasterizer's cost.
        nearest = pixelExact(quads, count, g->width, g->height);
    }
    // An opaque texture at full alpha over anything is a copy: blending it
    // would only make the rasterizer read the target for nothing. Full-screen
    // backgrounds are most of a frame's pixels.
    for (size_t i = 0; i < count && opaque; ++i)
        opaque = quads[i].bl.color.a == 255 && quads[i].br.color.a == 255 && quads[i].tl.color.a == 255 &&
                 quads[i].tr.color.a == 255;
    if (opaque && blend == kBlendPremultiplied) blend = {BlendFactor::One, BlendFactor::Zero};
    bool copy = blend.src == BlendFactor::One && blend.dst == BlendFactor::Zero;
    bool white = true;
    for (size_t i = 0; i < count && white; ++i)
        white = isWhite(quads[i].bl.color) && isWhite(quads[i].br.color) && isWhite(quads[i].tl.color) &&
                isWhite(quads[i].tr.color);
    setBatchState(tex, g, nearest, copy && opaque, white, blend);
    for (size_t i = 0; i < count; ++i) {
        if (batchQuads_ == kMaxBatchQuads) flush();
        const Vertex* v[4] = {&quads[i].bl, &quads[i].br, &quads[i].tl, &quads[i].tr};
        for (const Vertex* c : v) vertices_.push_back({c->x, c->y, c->u, c->v, c->color});
        ++batchQuads_;
    }
}

void GlesRenderer::drawLines(const float* xy, size_t pointCount, Color4B color, float width) {
    if (pointCount < 2) return;
    // Never thinner than one pixel of the target, so a hairline stays visible.
    float half = std::max(width, 1.0f / scale_) * 0.5f;
    std::vector<Quad> quads;
    quads.reserve(pointCount - 1);
    for (size_t i = 0; i + 1 < pointCount; ++i) {
        float x0 = xy[i * 2], y0 = xy[i * 2 + 1], x1 = xy[i * 2 + 2], y1 = xy[i * 2 + 3];
        float dx = x1 - x0, dy = y1 - y0;
        float len = std::sqrt(dx * dx + dy * dy);
        if (len <= 0.0f) continue;
        // Extending each end by half the width closes the joints of a strip.
        float ux = dx / len * half, uy = dy / len * half;
        float nx = -uy, ny = ux;
        Quad q;
        q.bl = {x0 - ux + nx, y0 - uy + ny, 0, 0, color};
        q.br = {x0 - ux - nx, y0 - uy - ny, 0, 0, color};
        q.tl = {x1 + ux + nx, y1 + uy + ny, 0, 0, color};
        q.tr = {x1 + ux - nx, y1 + uy - ny, 0, 0, color};
        quads.push_back(q);
    }
    drawQuads(nullptr, quads.data(), quads.size(), kBlendAlpha);
}

void GlesRenderer::beginRenderTarget(Texture2D* target, bool clear, Color4B clearColor) {
    if (!target) return;
    ensureTarget();
    flush();
    target->setRenderTarget(true);
    GpuTexture* g = gpuFor(target);
    Target t{g, g->width / scale_, g->height / scale_, {0, 0, g->width, g->height}, {}};
    targets_.push_back(t);
    bindTarget(t);
    if (clear) {
        glClearColor(clearColor.r / 255.0f, clearColor.g / 255.0f, clearColor.b / 255.0f,
                     clearColor.a / 255.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
}

void GlesRenderer::endRenderTarget() {
    if (targets_.size() <= 1) return;
    flush();
    targets_.pop_back();
    bindTarget(targets_.back());
}

void GlesRenderer::pushClip(float x, float y, float width, float height) {
    ensureTarget();
    flush();
    Target& t = targets_.back();
    float sx = t.viewport.width / t.designW, sy = t.viewport.height / t.designH;
    PixelRect r{t.viewport.x + int(std::floor(x * sx + 0.5f)), t.viewport.y + int(std::floor(y * sy + 0.5f)),
                int(std::floor(width * sx + 0.5f)), int(std::floor(height * sy + 0.5f))};
    r.width = std::max(0, r.width);
    r.height = std::max(0, r.height);
    if (!t.clips.empty()) r = intersect(r, t.clips.back());
    t.clips.push_back(r);
    applyScissor(t);
}

void GlesRenderer::popClip() {
    if (targets_.empty() || targets_.back().clips.empty()) return;
    flush();
    targets_.back().clips.pop_back();
    applyScissor(targets_.back());
}

void GlesRenderer::textureChanged(Texture2D* texture) {
    auto it = gpu_.find(texture);
    if (it != gpu_.end()) it->second->generation = 0;
}

void GlesRenderer::textureDestroyed(Texture2D* texture) {
    auto it = gpu_.find(texture);
    if (it == gpu_.end()) return;
    flush();
    for (const Target& t : targets_) {
        // Destroying a texture while drawing into it: stop drawing into it.
        if (t.gpu == it->second) {
            logWarning("renderer: render target destroyed while bound");
            targets_.resize(1);
            bindTarget(targets_.back());
            break;
        }
    }
    texture->rendererHandle = nullptr;
    freeGpu(it->second);
    gpu_.erase(it);
}

void GlesRenderer::finish() {
    flush();
    glFinish();
}

bool GlesRenderer::readViewport(std::vector<uint8_t>& rgba, int& width, int& height) {
    flush();
    width = viewport_.width;
    height = viewport_.height;
    if (width <= 0 || height <= 0) return false;
    size_t row = size_t(width) * 4;
    Target screen{nullptr, designW_, designH_, viewport_, {}};
    glBindFramebuffer(GL_FRAMEBUFFER, defaultFbo_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    if (flipScreen_) {
        // Drawn upside down already: GL's bottom-up rows are the image's top-down ones.
        rgba.resize(row * size_t(height));
        glReadPixels(viewport_.x, glRowOf(screen, viewport_.y, height), width, height, GL_RGBA,
                     GL_UNSIGNED_BYTE, rgba.data());
    } else {
        // Kept between calls: a fresh 2.4 MB buffer per screenshot costs page faults.
        readScratch_.resize(row * size_t(height));
        glReadPixels(viewport_.x, viewport_.y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, readScratch_.data());
        rgba.resize(readScratch_.size());
        for (int y = 0; y < height; ++y)
            std::memcpy(&rgba[size_t(y) * row], &readScratch_[size_t(height - 1 - y) * row], row);
    }
    if (!targets_.empty()) bindTarget(targets_.back());
    return glGetError() == GL_NO_ERROR;
}

bool GlesRenderer::readRenderTarget(Texture2D* target, std::vector<uint8_t>& rgba) {
    auto it = gpu_.find(target);
    if (it == gpu_.end() || !it->second->fbo) return false;
    flush();
    GpuTexture* g = it->second;
    rgba.assign(size_t(g->width) * g->height * 4, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, g->fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, g->width, g->height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    if (!targets_.empty())
        bindTarget(targets_.back());
    else
        glBindFramebuffer(GL_FRAMEBUFFER, defaultFbo_);
    return glGetError() == GL_NO_ERROR;
}

}  // namespace engine
