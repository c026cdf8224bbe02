/*
 * Gives render tests a small headless surface, a way to draw a node tree and helpers to compare
 * the resulting pixels. SetUp connects the surface to the shared Director, draw() renders one
 * frame and copies it to pixels_, and at() and expect() read that copy until the next capture.
 * Drawing must therefore come before probing.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <ostream>
#include <vector>

#include "engine/2d/Node.h"
#include "engine/director/Director.h"
#include "engine/render/SurfaceRenderer.h"
#include "engine/render/Texture2D.h"

namespace engine {
// It lives in the engine namespace so that GoogleTest finds it by argument lookup. The casts print
// numbers, where byte channels would print as characters.
inline std::ostream& operator<<(std::ostream& os, const Color4B& c) {
    return os << "(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << "," << int(c.a) << ")";
}
}  // namespace engine

// Allows 3 steps per channel for rounding and ignores alpha. The differences are computed as int,
// so they can be negative without wrapping.
inline bool sameColour(engine::Color4B a, engine::Color4B b) {
    return std::abs(a.r - b.r) <= 3 && std::abs(a.g - b.g) <= 3 && std::abs(a.b - b.b) <= 3;
}

struct Probe {
    int x, y;
    engine::Color4B expected;
};

// A 100 × 100 design surface at scale 1, so a design point is a pixel and
// pixel (x, y) counts from the bottom left like the scene does.
class RenderFixture : public ::testing::Test {
  protected:
    static constexpr int kSize = 100;

    void SetUp() override {
        surface_ = engine::SurfaceRenderer::create(kSize, kSize, 1.0f);
        if (!surface_) GTEST_SKIP() << "no OpenGL ES through EGL on this machine";
        engine::Director* d = engine::Director::getInstance();
        d->setDesignResolutionSize(kSize, kSize, engine::ResolutionPolicy::ShowAll);
        d->setContentScaleFactor(1.0f);
        d->setFrameSize(kSize, kSize);
        d->setRenderer(surface_.get());
    }

    // The Director holds a plain pointer to the surface, so it is cleared before the surface is
    // destroyed. This runs after a skipped SetUp as well.
    void TearDown() override {
        engine::Director* d = engine::Director::getInstance();
        d->reset();
        d->setRenderer(nullptr);
        surface_.reset();
    }

    void draw(engine::Node* root) {
        surface_->beginFrame();
        root->visit(*surface_, engine::AffineTransform::identity(), 1.0f);
        surface_->endFrame();
        ASSERT_TRUE(surface_->readPixels(pixels_));
    }

    // The stored rows start at the top, so y is turned over: at(2, 0) reads byte (99 * 100 + 2) *
    // 4 = 39608. Both coordinates must lie in 0..99, and a frame must have been captured.
    engine::Color4B at(int x, int y) const {
        const uint8_t* p = &pixels_[(size_t(kSize - 1 - y) * kSize + size_t(x)) * 4];
        return {p[0], p[1], p[2], p[3]};
    }

    void expect(const std::vector<Probe>& probes) const {
        for (const Probe& p : probes)
            EXPECT_PRED2(sameColour, at(p.x, p.y), p.expected) << "at (" << p.x << "," << p.y << ")";
    }

    // A texture of one straight colour (stored premultiplied, as textures are).
    static engine::Texture2D* solid(int w, int h, engine::Color4B c) {
        std::vector<uint8_t> px(size_t(w) * h * 4);
        for (size_t i = 0; i < px.size(); i += 4) {
            // The product is computed as int before the division, so it does not overflow a byte:
            // 200 at alpha 128 gives 25600 / 255 = 100.
            px[i] = uint8_t(c.r * c.a / 255);
            px[i + 1] = uint8_t(c.g * c.a / 255);
            px[i + 2] = uint8_t(c.b * c.a / 255);
            px[i + 3] = c.a;
        }
        return engine::Texture2D::createWithPixels(w, h, std::move(px));
    }

    std::unique_ptr<engine::SurfaceRenderer> surface_;
    std::vector<uint8_t> pixels_;
};

constexpr engine::Color4B kBlack{0, 0, 0, 255};
constexpr engine::Color4B kRed{255, 0, 0, 255};
constexpr engine::Color4B kGreen{0, 255, 0, 255};
constexpr engine::Color4B kBlue{0, 0, 255, 255};
constexpr engine::Color4B kWhite{255, 255, 255, 255};
