/*
 * Stores lines as strips in the node's own space and transforms them anew on each draw, so moving
 * or scaling the node needs no change to them.
 */
#include "engine/2d/DrawNode.h"

#include <cmath>

namespace engine {

void DrawNode::drawLine(const Point& from, const Point& to, float width, const Color4B& color) {
    strips_.push_back({{from, to}, width, color});
}

void DrawNode::drawPolyline(const std::vector<Point>& points, float width, const Color4B& color) {
    // Fewer than two points make no line and are ignored.
    if (points.size() >= 2) strips_.push_back({points, width, color});
}

// The determinant is the map's area factor, so its root is the mean scale: 4 by 1 gives 2, and a
// width of 3 becomes 6.
void DrawNode::draw(Renderer& renderer, const AffineTransform& world, float alpha) {
    // Widths follow the node's scale so a scaled pattern keeps its proportions.
    float scale = std::sqrt(std::fabs(world.a * world.d - world.b * world.c));
    for (const Strip& s : strips_) {
        // Reused between strips and draws to save allocations.
        scratch_.clear();
        for (const Point& p : s.points) {
            Point w = world.apply(p);
            scratch_.push_back(w.x);
            scratch_.push_back(w.y);
        }
        Color4B c = s.color;
        c.a = static_cast<uint8_t>(std::lround(c.a * alpha));
        renderer.drawLines(scratch_.data(), s.points.size(), c, s.width * scale);
    }
}

}  // namespace engine
