#pragma once

#include "engine/2d/Node.h"

// A strike-through line: one 3-point-wide horizontal line through the middle
// of its area, in its colour (the store strikes out a product's old amount).
class TouchPoint : public engine::Node {
  public:
    ENGINE_CREATE_FUNC(TouchPoint)
    const char* getClassName() const override { return "TouchPoint"; }

    // A line node the size of `parent`, anchored bottom-left at (0, 0); the
    // caller sets its colour and adds it to `parent`.
    static TouchPoint* touchPointWithParent(engine::Node* parent);

    void draw(engine::Renderer& renderer, const engine::AffineTransform& world, float alpha) override;

    static constexpr float kLineWidth = 3.0f;
};
