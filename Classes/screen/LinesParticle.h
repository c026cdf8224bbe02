#pragma once

#include "engine/2d/Layer.h"
#include "engine/base/Geometry.h"
#include "engine/render/Color4F.h"

namespace engine {
class ParticleSystem;
}

// The layer under the payline drawings that holds the spark emitters: a
// square of sparks around each winning symbol of the line being shown.
class LinesParticle : public engine::Layer {
  public:
    ENGINE_CREATE_FUNC(LinesParticle)
    const char* getClassName() const override { return "LinesParticle"; }

    // Four emitters forming a square of side `side` (design points) around
    // `centre`: the top and bottom edges emit 400 particles at 200 a second,
    // the left and right edges 250 at 125.
    void squareFireWithPostion(const engine::Point& centre, float side, const engine::Color4F& colour);

    // One spark emitter: gravity mode without gravity, sparks rising at 20 ± 2
    // points a second for 1 ± 0.05 s, shrinking from 20 to 2 ± 1 points and
    // fading from `colour` to opaque black, drawn additively with "lizi.png"
    // for 4 s, removed once its last spark has died.
    void initFireParticle(engine::ParticleSystem* emitter, const engine::Point& position, float spreadX,
                          float spreadY, unsigned total, float rate, const engine::Color4F& colour);

    static constexpr float kEmitSeconds = 4.0f;
};
