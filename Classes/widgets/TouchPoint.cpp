/*
 * Draws a horizontal strike-through line across an area whose size is copied from another node
 * once, when the line is made.
 */
#include "widgets/TouchPoint.h"

TouchPoint* TouchPoint::touchPointWithParent(engine::Node* parent) {
    TouchPoint* line = TouchPoint::create();
    if (!line) return nullptr;
    if (parent) line->setContentSize(parent->getContentSize());
    line->setAnchorPoint(engine::Point(0, 0));
    line->setPosition(0, 0);
    return line;
}

void TouchPoint::draw(engine::Renderer& renderer, const engine::AffineTransform& world, float /*alpha*/) {
    const engine::Size& size = getContentSize();
    // Both ends go through the world transform, so the line follows the node's position, scale and
    // rotation.
    engine::Point from = world.apply(engine::Point(0, size.height / 2));
    engine::Point to = world.apply(engine::Point(size.width, size.height / 2));
    const float xy[4] = {from.x, from.y, to.x, to.y};
    const engine::Color3B& c = getColor();
    renderer.drawLines(xy, 2, engine::Color4B{c.r, c.g, c.b, 255}, kLineWidth);
}
