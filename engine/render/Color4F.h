#pragma once

#include <algorithm>
#include <cmath>

#include "engine/render/Renderer.h"

namespace engine {

// A colour of four floats in 0..1 (particle colours are given this way).
struct Color4F {
    float r = 1, g = 1, b = 1, a = 1;
    Color4F() = default;
    Color4F(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
    Color4B toColor4B() const {
        auto c = [](float v) {
            return static_cast<uint8_t>(std::lround(std::min(1.0f, std::max(0.0f, v)) * 255.0f));
        };
        return Color4B{c(r), c(g), c(b), c(a)};
    }
};

}  // namespace engine
