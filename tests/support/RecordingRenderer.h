/*
 * Stores renderer calls as plain data instead of drawing them. beginFrame empties the quads, lines
 * and clips, so those describe the latest frame, while the render target and texture lists keep
 * growing over the recorder's life. Each draw is stamped with the target and clip depth in force
 * at that moment, which relies on begin/end and push/pop calls coming in pairs.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/render/Renderer.h"

namespace harness {

// A renderer that keeps every call, so tests can check what nodes draw.
class RecordingRenderer : public engine::Renderer {
  public:
    struct Draw {
        // A bare pointer that does not keep the texture alive; once the texture is destroyed, use
        // it only for comparison.
        engine::Texture2D* texture;
        std::vector<engine::Quad> quads;
        engine::BlendFunc blend;
        int target;  // nesting depth of render targets when drawn (0: the screen)
        int clips;   // clips in force when drawn
    };
    struct Lines {
        std::vector<float> xy;
        engine::Color4B color;
        float width;
    };
    struct Clip {
        float x, y, width, height;
    };

    void beginFrame() override {
        ++frames;
        draws.clear();
        lines.clear();
        clipsPushed.clear();
    }
    void endFrame() override {}
    void drawQuads(engine::Texture2D* texture, const engine::Quad* quads, size_t count,
                   engine::BlendFunc blend) override {
        // The quads are copied, so the record stays valid when the caller reuses its array.
        draws.push_back({texture, std::vector<engine::Quad>(quads, quads + count), blend, depth, clipDepth});
    }
    void drawLines(const float* xy, size_t pointCount, engine::Color4B color, float width) override {
        // Each point takes two floats, x then y: 3 points copy 6 values.
        lines.push_back({std::vector<float>(xy, xy + pointCount * 2), color, width});
    }
    void beginRenderTarget(engine::Texture2D* target, bool clear, engine::Color4B) override {
        targets.push_back(target);
        clears.push_back(clear);
        ++depth;
    }
    void endRenderTarget() override { --depth; }
    void pushClip(float x, float y, float w, float h) override {
        clipsPushed.push_back({x, y, w, h});
        ++clipDepth;
    }
    void popClip() override { --clipDepth; }
    void textureChanged(engine::Texture2D* t) override { changed.push_back(t); }
    void textureDestroyed(engine::Texture2D* t) override { destroyed.push_back(t); }

    int frames = 0;
    // Not reset by beginFrame, so an unmatched begin would shift the target of draws in later
    // frames as well.
    int depth = 0;
    int clipDepth = 0;
    std::vector<Draw> draws;
    std::vector<Lines> lines;
    std::vector<Clip> clipsPushed;
    std::vector<engine::Texture2D*> targets;
    std::vector<bool> clears;
    std::vector<engine::Texture2D*> changed;
    std::vector<engine::Texture2D*> destroyed;
};

}  // namespace harness
