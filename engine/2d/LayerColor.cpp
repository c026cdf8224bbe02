/*
 * Fills a layer's rectangle with one colour by sending a single untextured quad to the renderer.
 * The colour is split on creation into the node's colour and opacity, so later changes to either
 * show up at the next draw.
 */
#include "engine/2d/LayerColor.h"

#include <cmath>

#include "engine/director/Director.h"

namespace engine {

LayerColor* LayerColor::create(const Color4B& color) {
    Size win = Director::getInstance()->getWinSize();
    return create(color, win.width, win.height);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    auto* layer = new LayerColor();
    return createAutoreleased(layer, layer->initWithColor(color, width, height));
}

bool LayerColor::init() {
    Size win = Director::getInstance()->getWinSize();
    return initWithColor(Color4B{0, 0, 0, 0}, win.width, win.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    Layer::init();
    // Must follow Layer::init(), which sets the window size and would overwrite the requested one.
    setContentSize(Size(width, height));
    color_ = Color3B{color.r, color.g, color.b};
    opacity_ = color.a;
    return true;
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& world, float alpha) {
    // The alpha comes from the caller, not from opacity_, because visit() has already multiplied
    // this node's opacity into it. An alpha of 0.5 becomes 128.
    Color4B c{color_.r, color_.g, color_.b, static_cast<uint8_t>(std::lround(alpha * 255.0f))};
    if (c.a == 0) return;
    float w = contentSize_.width, h = contentSize_.height;
    Quad q;
    // Each corner is transformed separately, so a rotated or scaled layer is still filled exactly.
    Point bl = world.apply(0, 0), br = world.apply(w, 0), tl = world.apply(0, h), tr = world.apply(w, h);
    q.bl = {bl.x, bl.y, 0, 0, c};
    q.br = {br.x, br.y, 0, 0, c};
    q.tl = {tl.x, tl.y, 0, 0, c};
    q.tr = {tr.x, tr.y, 0, 0, c};
    renderer.drawQuads(nullptr, &q, 1, blend_);
}

}  // namespace engine
