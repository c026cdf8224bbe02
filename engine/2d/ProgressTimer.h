#pragma once

#include <vector>

#include "engine/2d/Sprite.h"

namespace engine {

// Shows part of a sprite by a percentage. A bar grows from `midpoint` along the
// axes whose `barChangeRate` is 1 (midpoint (0,0) with rate (1,0) fills from
// the left; rate 0 on an axis keeps that axis whole). A radial timer sweeps
// clockwise from twelve o'clock around `midpoint` (counter-clockwise when reversed).
class ProgressTimer : public Node {
  public:
    enum class Type { Radial, Bar };

    static ProgressTimer* create(Sprite* sprite);
    bool initWithSprite(Sprite* sprite);
    const char* getClassName() const override { return "ProgressTimer"; }

    Sprite* getSprite() const { return sprite_.get(); }
    void setSprite(Sprite* sprite);
    Type getType() const { return type_; }
    void setType(Type type) { type_ = type; }
    float getPercentage() const { return percentage_; }
    // Clamped to 0..100.
    void setPercentage(float percentage);
    const Point& getMidpoint() const { return midpoint_; }
    void setMidpoint(const Point& p);
    const Point& getBarChangeRate() const { return barChangeRate_; }
    void setBarChangeRate(const Point& rate);
    bool isReverseDirection() const { return reverse_; }
    void setReverseDirection(bool reverse) { reverse_ = reverse; }

    void setColor(const Color3B& color) override;
    void setOpacity(uint8_t opacity) override;

    // The visible part as fractions of the sprite (bar type): min and max corners.
    Rect visibleBarFraction() const;
    void draw(Renderer& renderer, const AffineTransform& world, float alpha) override;

  private:
    RefPtr<Sprite> sprite_;
    Type type_ = Type::Radial;
    float percentage_ = 0;
    Point midpoint_{0.5f, 0.5f};
    Point barChangeRate_{1, 1};
    bool reverse_ = false;
    std::vector<Quad> quads_;
};

}  // namespace engine
