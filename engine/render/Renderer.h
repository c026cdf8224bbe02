#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {

class Texture2D;

struct Color3B {
    uint8_t r = 255, g = 255, b = 255;
};

struct Color4B {
    uint8_t r = 255, g = 255, b = 255, a = 255;
};

// Blend factors, named after their OpenGL counterparts so a back end maps them one to one.
enum class BlendFactor : uint8_t {
    Zero,
    One,
    SrcAlpha,
    OneMinusSrcAlpha,
    DstAlpha,
    OneMinusDstAlpha,
    SrcColor,
    OneMinusSrcColor,
    DstColor,
    OneMinusDstColor,
};

struct BlendFunc {
    BlendFactor src = BlendFactor::One;
    BlendFactor dst = BlendFactor::OneMinusSrcAlpha;
    bool operator==(const BlendFunc& o) const { return src == o.src && dst == o.dst; }
    bool operator!=(const BlendFunc& o) const { return !(*this == o); }
};

// Premultiplied textures are drawn with (one, one-minus-source-alpha); solid colour with alpha.
constexpr BlendFunc kBlendPremultiplied{BlendFactor::One, BlendFactor::OneMinusSrcAlpha};
constexpr BlendFunc kBlendAlpha{BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha};
constexpr BlendFunc kBlendAdditive{BlendFactor::SrcAlpha, BlendFactor::One};

// One corner of a quad, already in design points of the current target (world
// transform applied by the node), colour not premultiplied.
struct Vertex {
    float x, y;
    float u, v;
    Color4B color;
};

// Corners in the order bottom-left, bottom-right, top-left, top-right.
struct Quad {
    Vertex bl, br, tl, tr;
};

// What the director's visit of the node tree draws into. Coordinates are design
// points with the origin at the bottom left of the current target; the back end
// owns the projection (design size times content scale, letter-boxing).
class Renderer {
public:
    virtual ~Renderer() = default;

    virtual void beginFrame() = 0;
    virtual void endFrame() = 0;

    // A null texture draws the quads in their vertex colour.
    virtual void drawQuads(Texture2D* texture, const Quad* quads, size_t count, BlendFunc blend) = 0;
    // A strip of connected segments, `width` in design points.
    virtual void drawLines(const float* xy, size_t pointCount, Color4B color, float width) = 0;

    // Render textures: drawing between begin and end goes into `target`'s pixels.
    virtual void beginRenderTarget(Texture2D* target, bool clear, Color4B clearColor) = 0;
    virtual void endRenderTarget() = 0;

    // Scissor in design points (scroll and table views); nested clips intersect.
    virtual void pushClip(float x, float y, float width, float height) = 0;
    virtual void popClip() = 0;

    // Called when a texture's pixels changed or it is about to die, so cached GPU copies go.
    virtual void textureChanged(Texture2D* texture) = 0;
    virtual void textureDestroyed(Texture2D* texture) = 0;
};

}  // namespace engine
