/*
 * Declares a layer that paints its content rectangle in a flat colour. Colour and opacity sit in
 * the inherited node fields, so the ordinary setters recolour it, and the blend mode is the one
 * piece of state added here.
 */
#pragma once

#include "engine/2d/Layer.h"

namespace engine {

// A layer filled with one colour; its opacity is the colour's alpha.
class LayerColor : public Layer {
  public:
    ENGINE_CREATE_FUNC(LayerColor);
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    // Gives a window-sized layer with zero opacity, which draws nothing until its opacity is
    // raised.
    bool init() override;
    bool initWithColor(const Color4B& color, float width, float height);
    const char* getClassName() const override { return "LayerColor"; }

    void changeWidth(float w) { setContentSize(Size(w, contentSize_.height)); }
    void changeHeight(float h) { setContentSize(Size(contentSize_.width, h)); }
    void changeWidthAndHeight(float w, float h) { setContentSize(Size(w, h)); }
    BlendFunc getBlendFunc() const { return blend_; }
    void setBlendFunc(BlendFunc blend) { blend_ = blend; }

    void draw(Renderer& renderer, const AffineTransform& world, float alpha) override;

  private:
    BlendFunc blend_ = kBlendAlpha;
};

}  // namespace engine
