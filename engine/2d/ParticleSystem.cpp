#include "engine/2d/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/2d/TextureCache.h"

namespace engine {

namespace {

constexpr unsigned kMaxParticles = 10000;
constexpr const char* kDotKey = "\x01particle-dot";

Texture2D* defaultDot() {
    TextureCache* cache = TextureCache::getInstance();
    if (Texture2D* t = cache->textureForKey(kDotKey)) return t;
    const int n = 32;
    std::vector<uint8_t> px(n * n * 4);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
            float a = std::max(0.0f, 1.0f - std::sqrt(dx * dx + dy * dy));
            auto v = static_cast<uint8_t>(std::lround(a * a * 255.0f));
            uint8_t* p = &px[(y * n + x) * 4];
            p[0] = p[1] = p[2] = p[3] = v;  // premultiplied white
        }
    }
    Texture2D* t = Texture2D::createWithPixels(n, n, std::move(px));
    cache->addTexture(t, kDotKey);
    return t;
}

}  // namespace

ParticleSystem* ParticleSystem::create(unsigned totalParticles) {
    auto* p = new ParticleSystem();
    return createAutoreleased(p, p->initWithTotalParticles(totalParticles));
}

bool ParticleSystem::initWithTotalParticles(unsigned totalParticles) {
    anchorPoint_ = Point(0.5f, 0.5f);
    setTotalParticles(totalParticles);
    return total_ > 0;
}

void ParticleSystem::setTotalParticles(unsigned total) {
    total_ = std::min(total, kMaxParticles);
    particles_.reserve(total_);
    quads_.reserve(total_);
    if (particles_.size() > total_) particles_.resize(total_);
}

BlendFunc ParticleSystem::getBlendFunc() const {
    return additive_ ? kBlendAdditive : kBlendPremultiplied;
}

float ParticleSystem::rnd() {
    return std::uniform_real_distribution<float>(-1.0f, 1.0f)(random_);
}

void ParticleSystem::stopSystem() {
    active_ = false;
    elapsed_ = duration;
    emitCounter_ = 0;
}

void ParticleSystem::resetSystem() {
    active_ = true;
    elapsed_ = 0;
    emitCounter_ = 0;
    particles_.clear();
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void ParticleSystem::addParticle() {
    Particle p;
    p.timeToLive = std::max(0.0f, life + lifeVar * rnd());
    p.pos = Point(posVar.x * rnd(), posVar.y * rnd());
    float a = (angle + angleVar * rnd()) * static_cast<float>(M_PI) / 180.0f;
    float v = speed + speedVar * rnd();
    p.dir = Point(std::cos(a) * v, std::sin(a) * v);
    p.radialAccel = radialAccel + radialAccelVar * rnd();
    p.tangentialAccel = tangentialAccel + tangentialAccelVar * rnd();
    auto c01 = [](float x) { return std::min(1.0f, std::max(0.0f, x)); };
    Color4F start(c01(startColor.r + startColorVar.r * rnd()), c01(startColor.g + startColorVar.g * rnd()),
                  c01(startColor.b + startColorVar.b * rnd()), c01(startColor.a + startColorVar.a * rnd()));
    Color4F end(c01(endColor.r + endColorVar.r * rnd()), c01(endColor.g + endColorVar.g * rnd()),
                c01(endColor.b + endColorVar.b * rnd()), c01(endColor.a + endColorVar.a * rnd()));
    p.color = start;
    float inv = p.timeToLive > 0 ? 1.0f / p.timeToLive : 0.0f;
    p.deltaColor = Color4F((end.r - start.r) * inv, (end.g - start.g) * inv, (end.b - start.b) * inv,
                           (end.a - start.a) * inv);
    p.size = std::max(0.0f, startSize + startSizeVar * rnd());
    if (endSize == kStartSizeEqualToEndSize) {
        p.deltaSize = 0;
    } else {
        float e = std::max(0.0f, endSize + endSizeVar * rnd());
        p.deltaSize = (e - p.size) * inv;
    }
    p.rotation = startSpin + startSpinVar * rnd();
    float endRot = endSpin + endSpinVar * rnd();
    p.deltaRotation = (endRot - p.rotation) * inv;
    particles_.push_back(p);
}

void ParticleSystem::update(float dt) {
    if (active_ && emissionRate > 0) {
        const float rate = 1.0f / emissionRate;
        if (particles_.size() < total_) emitCounter_ += dt;
        while (particles_.size() < total_ && emitCounter_ > rate) {
            addParticle();
            emitCounter_ -= rate;
        }
        elapsed_ += dt;
        // A margin for float frame sums, so 240 frames of 1/60 s make 4 s.
        if (duration != kDurationInfinity && elapsed_ + 1e-4f >= duration) stopSystem();
    }
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0) {
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        Point radial;
        float len = std::hypot(p.pos.x, p.pos.y);
        if (len > 1e-6f) radial = Point(p.pos.x / len, p.pos.y / len);
        Point tangential(-radial.y * p.tangentialAccel, radial.x * p.tangentialAccel);
        radial = radial * p.radialAccel;
        p.dir = p.dir + (radial + tangential + gravity) * dt;
        p.pos = p.pos + p.dir * dt;
        p.color.r += p.deltaColor.r * dt;
        p.color.g += p.deltaColor.g * dt;
        p.color.b += p.deltaColor.b * dt;
        p.color.a += p.deltaColor.a * dt;
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        ++i;
    }
    if (!active_ && particles_.empty() && autoRemove_ && parent_) {
        unscheduleUpdate();
        removeFromParentAndCleanup(true);
    }
}

void ParticleSystem::draw(Renderer& renderer, const AffineTransform& world, float alpha) {
    if (particles_.empty() || alpha <= 0) return;
    Texture2D* tex = texture_ ? texture_.get() : defaultDot();
    quads_.clear();
    // Particles live around the emitter's anchor point.
    Point origin = getAnchorPointInPoints();
    for (const Particle& p : particles_) {
        float half = p.size / 2;
        float r = -p.rotation * static_cast<float>(M_PI) / 180.0f;
        float c = std::cos(r), s = std::sin(r);
        Color4B col = p.color.toColor4B();
        col.a = static_cast<uint8_t>(std::lround(col.a * alpha));
        auto corner = [&](float dx, float dy, float u, float v) {
            Point local(origin.x + p.pos.x + dx * c - dy * s, origin.y + p.pos.y + dx * s + dy * c);
            Point w = world.apply(local);
            return Vertex{w.x, w.y, u, v, col};
        };
        Quad q;
        q.bl = corner(-half, -half, 0, 1);
        q.br = corner(half, -half, 1, 1);
        q.tl = corner(-half, half, 0, 0);
        q.tr = corner(half, half, 1, 0);
        quads_.push_back(q);
    }
    renderer.drawQuads(tex, quads_.data(), quads_.size(), getBlendFunc());
}

}  // namespace engine
