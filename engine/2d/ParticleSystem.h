#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "engine/2d/Node.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Color4F.h"
#include "engine/render/Texture2D.h"

namespace engine {

// A gravity-mode emitter. Particles are born at the emitter (spread by
// posVar), leave at `angle` degrees (90 is straight up) with `speed` points
// per second, are pulled by `gravity`, pushed outwards by the radial and
// sideways by the tangential acceleration, and fade from the start to the end
// colour and size over their life. Every value has a variance: the value used
// is value + variance * r with r uniform in -1..1. Particles move with the
// emitter (they live in its space).
//
// The emitter runs `duration` seconds (kDurationInfinity: until stopped),
// emitting `emissionRate` particles per second while fewer than
// `totalParticles` are alive. With autoRemoveOnFinish it removes itself once
// it has stopped and its last particle has died. Without a texture each
// particle is a soft round dot.
class ParticleSystem : public Node {
  public:
    static constexpr float kDurationInfinity = -1.0f;
    // An end size of this value keeps the start size.
    static constexpr float kStartSizeEqualToEndSize = -1.0f;

    static ParticleSystem* create(unsigned totalParticles);
    bool initWithTotalParticles(unsigned totalParticles);
    const char* getClassName() const override { return "ParticleSystem"; }

    // --- emission
    float duration = kDurationInfinity;
    float emissionRate = 10;
    float life = 1, lifeVar = 0;
    float angle = 90, angleVar = 0;
    float speed = 0, speedVar = 0;
    Point posVar;
    Point gravity;
    float radialAccel = 0, radialAccelVar = 0;
    float tangentialAccel = 0, tangentialAccelVar = 0;
    float startSize = 8, startSizeVar = 0;
    float endSize = kStartSizeEqualToEndSize, endSizeVar = 0;
    float startSpin = 0, startSpinVar = 0, endSpin = 0, endSpinVar = 0;
    Color4F startColor, startColorVar{0, 0, 0, 0};
    Color4F endColor, endColorVar{0, 0, 0, 0};

    unsigned getTotalParticles() const { return total_; }
    void setTotalParticles(unsigned total);
    size_t getParticleCount() const { return particles_.size(); }
    bool isActive() const { return active_; }
    bool isAutoRemoveOnFinish() const { return autoRemove_; }
    void setAutoRemoveOnFinish(bool on) { autoRemove_ = on; }
    bool isBlendAdditive() const { return additive_; }
    void setBlendAdditive(bool on) { additive_ = on; }
    BlendFunc getBlendFunc() const;
    Texture2D* getTexture() const { return texture_.get(); }
    void setTexture(Texture2D* texture) { texture_ = texture; }
    // The random sequence is fixed per emitter so runs repeat exactly; reseed to vary.
    void setSeed(uint32_t seed) { random_.seed(seed); }

    void stopSystem();
    void resetSystem();

    void onEnter() override;
    void update(float dt) override;
    void draw(Renderer& renderer, const AffineTransform& world, float alpha) override;

  private:
    // One tight record per particle in one buffer: the frame loop walks it in order.
    struct Particle {
        Point pos;
        Point dir;
        float radialAccel, tangentialAccel;
        Color4F color, deltaColor;
        float size, deltaSize;
        float rotation, deltaRotation;
        float timeToLive;
    };
    float rnd();  // -1..1
    void addParticle();

    unsigned total_ = 0;
    std::vector<Particle> particles_;
    // Only grows: draw() overwrites its front each frame instead of rebuilding it.
    std::vector<Quad> quads_;
    RefPtr<Texture2D> dot_;  // the shared soft dot, looked up once
    float emitCounter_ = 0;
    float elapsed_ = 0;
    bool active_ = true;
    bool autoRemove_ = false;
    bool additive_ = false;
    RefPtr<Texture2D> texture_;
    std::minstd_rand random_{12345u};
};

}  // namespace engine
