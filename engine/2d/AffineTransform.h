#pragma once

#include <cmath>

#include "engine/base/Geometry.h"

namespace engine {

// A 2D affine map: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct AffineTransform {
    float a = 1, b = 0, c = 0, d = 1;
    float tx = 0, ty = 0;

    static AffineTransform identity() { return AffineTransform(); }

    Point apply(const Point& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Point apply(float x, float y) const { return {a * x + c * y + tx, b * x + d * y + ty}; }

    // (*this) applied after `inner`: result(p) = this(inner(p)).
    AffineTransform concat(const AffineTransform& inner) const {
        AffineTransform r;
        r.a = a * inner.a + c * inner.b;
        r.b = b * inner.a + d * inner.b;
        r.c = a * inner.c + c * inner.d;
        r.d = b * inner.c + d * inner.d;
        r.tx = a * inner.tx + c * inner.ty + tx;
        r.ty = b * inner.tx + d * inner.ty + ty;
        return r;
    }

    // A degenerate map (a node scaled to zero) inverts to the identity, so hit tests miss instead of dividing
    // by zero.
    AffineTransform inverse() const {
        float det = a * d - b * c;
        if (std::fabs(det) < 1e-12f) return AffineTransform();
        float inv = 1.0f / det;
        AffineTransform r;
        r.a = d * inv;
        r.b = -b * inv;
        r.c = -c * inv;
        r.d = a * inv;
        r.tx = (c * ty - d * tx) * inv;
        r.ty = (b * tx - a * ty) * inv;
        return r;
    }
};

}  // namespace engine
