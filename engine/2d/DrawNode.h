#pragma once

#include <vector>

#include "engine/2d/Node.h"

namespace engine {

// Lines in the node's own space, drawn with the renderer's line strips: the
// strike-through, payline patterns, debug outlines.
class DrawNode : public Node {
  public:
    ENGINE_CREATE_FUNC(DrawNode);
    const char* getClassName() const override { return "DrawNode"; }

    void drawLine(const Point& from, const Point& to, float width, const Color4B& color);
    // A connected strip through the points.
    void drawPolyline(const std::vector<Point>& points, float width, const Color4B& color);
    void clear() { strips_.clear(); }
    size_t stripCount() const { return strips_.size(); }

    void draw(Renderer& renderer, const AffineTransform& world, float alpha) override;

  private:
    struct Strip {
        std::vector<Point> points;
        float width;
        Color4B color;
    };
    std::vector<Strip> strips_;
    std::vector<float> scratch_;
};

}  // namespace engine
