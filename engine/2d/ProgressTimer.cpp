/*
 * Draws the part of a sprite that a percentage selects, as one cropped quad for a bar or a fan of
 * triangles for a radial timer. In draw(), the sprite first builds its whole quad in local space;
 * points on it are then picked by fractions from 0 to 1, and only the finished vertices go through
 * the world transform. Working in fractions keeps the bar and fan geometry independent of the
 * sprite's size, flipping and place in its sheet. The sprite supplies the texture, colour and
 * blend function, but it is not added as a child.
 */
#include "engine/2d/ProgressTimer.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

float clamp01(float v) {
    return std::min(1.0f, std::max(0.0f, v));
}

// A point of the sprite's quad at fractions (fx, fy), position and texture coordinates interpolated.
Vertex lerpQuad(const Quad& q, float fx, float fy) {
    // Blends along the bottom and top edges by fx, then between them by fy. As the texture
    // coordinates come from the corners, flipped and sheet-rotated sprites need no special case.
    auto mix = [fx, fy](float bl, float br, float tl, float tr) {
        float bottom = bl + (br - bl) * fx;
        float top = tl + (tr - tl) * fx;
        return bottom + (top - bottom) * fy;
    };
    Vertex v;
    v.x = mix(q.bl.x, q.br.x, q.tl.x, q.tr.x);
    v.y = mix(q.bl.y, q.br.y, q.tl.y, q.tr.y);
    v.u = mix(q.bl.u, q.br.u, q.tl.u, q.tr.u);
    v.v = mix(q.bl.v, q.br.v, q.tl.v, q.tr.v);
    // One corner's colour is enough because buildQuad() gives all four the same.
    v.color = q.bl.color;
    return v;
}

// Where a ray from `from` at `angle` (radians, clockwise from straight up) leaves the unit square.
Point exitPoint(const Point& from, float angle) {
    float dx = std::sin(angle), dy = std::cos(angle);
    float t = 1e9f;
    // The nearest side the ray faces ends it. From (0.5, 0.5) at angle 0 only the top counts, t is
    // 0.5 and the exit is (0.5, 1). Components near zero are skipped to avoid huge quotients; this
    // also lets a full turn, whose sine is not exactly 0 in float, end where it started.
    if (dx > 1e-6f) t = std::min(t, (1.0f - from.x) / dx);
    if (dx < -1e-6f) t = std::min(t, -from.x / dx);
    if (dy > 1e-6f) t = std::min(t, (1.0f - from.y) / dy);
    if (dy < -1e-6f) t = std::min(t, -from.y / dy);
    return Point(clamp01(from.x + dx * t), clamp01(from.y + dy * t));
}

}  // namespace

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    auto* p = new ProgressTimer();
    return createAutoreleased(p, p->initWithSprite(sprite));
}

bool ProgressTimer::initWithSprite(Sprite* sprite) {
    anchorPoint_ = Point(0.5f, 0.5f);
    setSprite(sprite);
    return sprite != nullptr;
}

void ProgressTimer::setSprite(Sprite* sprite) {
    sprite_ = sprite;
    // Without a sprite the old content size stays, and draw() does nothing.
    if (sprite) setContentSize(sprite->getContentSize());
}

void ProgressTimer::setPercentage(float percentage) {
    percentage_ = std::min(100.0f, std::max(0.0f, percentage));
}

void ProgressTimer::setMidpoint(const Point& p) {
    // The midpoint has to lie inside the unit square, since exitPoint() would otherwise get
    // negative distances.
    midpoint_ = Point(clamp01(p.x), clamp01(p.y));
}

void ProgressTimer::setBarChangeRate(const Point& rate) {
    barChangeRate_ = Point(clamp01(rate.x), clamp01(rate.y));
}

void ProgressTimer::setColor(const Color3B& color) {
    Node::setColor(color);
    // The drawn colour comes from the sprite's quad, so setting it on this node alone would not
    // show.
    if (sprite_) sprite_->setColor(color);
}

void ProgressTimer::setOpacity(uint8_t opacity) {
    Node::setOpacity(opacity);
    if (sprite_) sprite_->setOpacity(opacity);
}

Rect ProgressTimer::visibleBarFraction() const {
    float alpha = percentage_ / 100.0f;
    // Along an axis with rate 1 the visible length is alpha; with rate 0 it is the whole side.
    float halfX = 0.5f * ((1.0f - barChangeRate_.x) + alpha * barChangeRate_.x);
    float halfY = 0.5f * ((1.0f - barChangeRate_.y) + alpha * barChangeRate_.y);
    float minX = midpoint_.x - halfX, maxX = midpoint_.x + halfX;
    float minY = midpoint_.y - halfY, maxY = midpoint_.y + halfY;
    // A range that sticks out on one side is shifted back, not cut, so its length still matches
    // the percentage. With midpoint (0, 0), rate (1, 0) and 25 percent, x goes from -0.125..0.125
    // to 0..0.25 and y from -0.5..0.5 to 0..1. The length is at most 1, so the second shift cannot
    // undo the first.
    if (minX < 0) {
        maxX -= minX;
        minX = 0;
    }
    if (maxX > 1) {
        minX -= maxX - 1;
        maxX = 1;
    }
    if (minY < 0) {
        maxY -= minY;
        minY = 0;
    }
    if (maxY > 1) {
        minY -= maxY - 1;
        maxY = 1;
    }
    // Axes that change are mirrored, so 0..0.25 becomes 0.75..1; an axis with rate 0 keeps its
    // range.
    if (reverse_) {
        // Reversed bars show what a forward bar would hide, on the side away from the midpoint.
        float rx0 = barChangeRate_.x > 0 ? 1.0f - maxX : minX,
              rx1 = barChangeRate_.x > 0 ? 1.0f - minX : maxX;
        float ry0 = barChangeRate_.y > 0 ? 1.0f - maxY : minY,
              ry1 = barChangeRate_.y > 0 ? 1.0f - minY : maxY;
        minX = rx0, maxX = rx1, minY = ry0, maxY = ry1;
    }
    return Rect(clamp01(minX), clamp01(minY), clamp01(maxX) - clamp01(minX), clamp01(maxY) - clamp01(minY));
}

void ProgressTimer::draw(Renderer& renderer, const AffineTransform& world, float alpha) {
    if (!sprite_ || !sprite_->getTexture() || percentage_ <= 0 || alpha <= 0) return;
    const float spriteAlpha = alpha * (sprite_->getOpacity() / 255.0f);
    const Quad whole = sprite_->buildQuad(AffineTransform::identity(), spriteAlpha);
    auto place = [&world](Vertex v) {
        Point p = world.apply(v.x, v.y);
        v.x = p.x;
        v.y = p.y;
        return v;
    };
    quads_.clear();
    if (type_ == Type::Bar) {
        Rect f = visibleBarFraction();
        if (f.size.width <= 0 || f.size.height <= 0) return;
        Quad q;
        q.bl = place(lerpQuad(whole, f.getMinX(), f.getMinY()));
        q.br = place(lerpQuad(whole, f.getMaxX(), f.getMinY()));
        q.tl = place(lerpQuad(whole, f.getMinX(), f.getMaxY()));
        q.tr = place(lerpQuad(whole, f.getMaxX(), f.getMaxY()));
        quads_.push_back(q);
    } else {
        // A fan around the midpoint: the start at twelve o'clock, every square corner passed, the end.
        const float full = 2.0f * static_cast<float>(M_PI);
        const float sweep = full * percentage_ / 100.0f;
        const float dir = reverse_ ? -1.0f : 1.0f;
        std::vector<Point> rim;
        rim.push_back(exitPoint(midpoint_, 0));
        const Point corners[4] = {Point(1, 1), Point(1, 0), Point(0, 0), Point(0, 1)};
        std::vector<std::pair<float, Point>> passed;
        for (const Point& c : corners) {
            // With x passed first, atan2 measures clockwise from straight up, matching
            // exitPoint(). Multiplying by dir makes the angles grow in the direction of the sweep,
            // so one comparison serves both directions. From a centred midpoint the corners lie at
            // 45, 135, 225 and 315 degrees, and 50 percent passes the first two.
            float a = std::atan2(c.x - midpoint_.x, c.y - midpoint_.y) * dir;
            if (a < 0) a += full;
            if (a > 0 && a < sweep) passed.emplace_back(a, c);
        }
        // A reversed sweep meets the corners in the opposite order to the list, and the rim must
        // follow the sweep.
        std::sort(passed.begin(), passed.end(),
                  [](const std::pair<float, Point>& a, const std::pair<float, Point>& b) {
                      return a.first < b.first;
                  });
        for (auto& p : passed) rim.push_back(p.second);
        rim.push_back(exitPoint(midpoint_, sweep * dir));
        Vertex centre = place(lerpQuad(whole, midpoint_.x, midpoint_.y));
        for (size_t i = 0; i + 1 < rim.size(); ++i) {
            Quad q;
            q.bl = centre;
            q.br = place(lerpQuad(whole, rim[i].x, rim[i].y));
            q.tl = place(lerpQuad(whole, rim[i + 1].x, rim[i + 1].y));
            // Two equal corners collapse the quad into a triangle, so the fan can go through
            // drawQuads().
            q.tr = q.tl;
            quads_.push_back(q);
        }
    }
    if (!quads_.empty())
        renderer.drawQuads(sprite_->getTexture(), quads_.data(), quads_.size(), sprite_->getBlendFunc());
}

}  // namespace engine
