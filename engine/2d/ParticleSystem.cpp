/*
 * Simulates a particle emitter and draws it as one batch of quads. On each update(), new particles
 * are appended to particles_ first, then the same array is aged, moved and compacted, and draw()
 * turns what is left into quads. Emission and movement are independent: stopSystem() ends only
 * emission, so live particles finish their lives, while resetSystem() drops them and starts over.
 * The updates are scheduled in onEnter().
 */
#include "engine/2d/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/2d/RoundToByte.h"
#include "engine/2d/TextureCache.h"

namespace engine {

namespace {

constexpr unsigned kMaxParticles = 10000;
// The leading control character keeps this key from clashing with ordinary names in the cache.
constexpr const char* kDotKey = "\x01particle-dot";

Texture2D* defaultDot() {
    TextureCache* cache = TextureCache::getInstance();
    if (Texture2D* t = cache->textureForKey(kDotKey)) return t;
    const int n = 32;
    std::vector<uint8_t> px(n * n * 4);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            // Pixel centres are mapped to -1..1 on both axes, so the distance is 0 in the middle
            // of the dot and 1 at its rim. Squaring the falloff softens the edge: at distance 0.5
            // the value is 0.25 * 255 = 63.75, stored as 64, and the corners beyond distance 1
            // become 0.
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
    // A total of 0 makes the init, and so create(), fail.
    return total_ > 0;
}

void ParticleSystem::setTotalParticles(unsigned total) {
    total_ = std::min(total, kMaxParticles);
    // Emission stops at total_, so with this capacity reserved addParticle() does not reallocate
    // during a frame.
    particles_.reserve(total_);
    quads_.reserve(total_);
    // Lowering the total cuts live particles off the end of the array, which need not be the
    // oldest, as update() reorders it.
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

// Each rnd() call takes the next number of the seeded sequence, so adding, dropping or moving one
// changes how an effect looks for a given seed.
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
    // Deltas are per second: a channel going from 1 to 0 over a 2 s life gets -0.5. With a zero
    // life the deltas stay 0 instead of dividing by zero, and update() removes the particle before
    // moving it.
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
        // Time spent at the particle limit is not saved up, otherwise a burst would follow once
        // room appears. Below the limit the remainder carries over: at 10 per second, 0.25 s from
        // a zero counter emits two particles and leaves 0.05 s.
        if (particles_.size() < total_) emitCounter_ += dt;
        while (particles_.size() < total_ && emitCounter_ > rate) {
            addParticle();
            emitCounter_ -= rate;
        }
        elapsed_ += dt;
        // A margin for float frame sums, so 240 frames of 1/60 s make 4 s.
        if (duration != kDurationInfinity && elapsed_ + 1e-4f >= duration) stopSystem();
    }
    const float gx = gravity.x, gy = gravity.y;
    Particle* ps = particles_.data();
    size_t n = particles_.size();
    for (size_t i = 0; i < n;) {
        Particle& p = ps[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0) {
            // The last live particle fills the gap, so removal costs one copy but does not keep
            // the order. The index stays put because the moved particle has not been processed yet
            // this frame.
            p = ps[--n];
            continue;
        }
        float ax = gx, ay = gy;
        // Most emitters have neither acceleration; theirs would add only zeros.
        if (p.radialAccel != 0 || p.tangentialAccel != 0) {
            float rx = 0, ry = 0;
            float len = std::hypot(p.pos.x, p.pos.y);
            // At the emitter itself there is no outward direction, so both accelerations are left
            // out there.
            if (len > 1e-6f) {
                rx = p.pos.x / len;
                ry = p.pos.y / len;
            }
            // The tangential direction is the radial one turned a quarter counter-clockwise. At
            // (10, 0) a radial 5 and a tangential 3 give (5, 3) before gravity.
            ax = (rx * p.radialAccel + -ry * p.tangentialAccel) + gx;
            ay = (ry * p.radialAccel + rx * p.tangentialAccel) + gy;
        }
        // Velocity changes before position, so acceleration already counts in this step: from
        // rest, gravity -100 over 0.1 s gives velocity -10 and a move of -1.
        p.dir.x += ax * dt;
        p.dir.y += ay * dt;
        p.pos.x += p.dir.x * dt;
        p.pos.y += p.dir.y * dt;
        p.color.r += p.deltaColor.r * dt;
        p.color.g += p.deltaColor.g * dt;
        p.color.b += p.deltaColor.b * dt;
        p.color.a += p.deltaColor.a * dt;
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        ++i;
    }
    particles_.resize(n);
    // Keep this last: removal may release the final reference to this node, so no member should be
    // touched after it.
    if (!active_ && particles_.empty() && autoRemove_ && getParent()) {
        unscheduleUpdate();
        removeFromParentAndCleanup(true);
    }
}

namespace {
inline uint8_t unitToByte(float v) {
    // The clamp absorbs float drift in the colour steps and keeps the value within the range
    // roundToByte() accepts.
    return roundToByte(std::min(1.0f, std::max(0.0f, v)) * 255.0f);
}
}  // namespace

void ParticleSystem::draw(Renderer& renderer, const AffineTransform& world, float alpha) {
    const size_t n = particles_.size();
    if (n == 0 || alpha <= 0) return;
    if (!texture_ && !dot_) dot_ = defaultDot();
    Texture2D* tex = texture_ ? texture_.get() : dot_.get();
    if (quads_.size() < n) quads_.resize(n);
    Quad* out = quads_.data();
    // Particles live around the emitter's anchor point.
    const Point origin = getAnchorPointInPoints();
    const bool fullAlpha = alpha == 1.0f;
    for (size_t i = 0; i < n; ++i) {
        const Particle& p = particles_[i];
        const float half = p.size / 2;
        Color4B col{unitToByte(p.color.r), unitToByte(p.color.g), unitToByte(p.color.b),
                    unitToByte(p.color.a)};
        if (!fullAlpha) col.a = roundToByte(col.a * alpha);
        const float cx = origin.x + p.pos.x, cy = origin.y + p.pos.y;
        Quad& q = out[i];
        auto put = [&](Vertex& v, float x, float y, float u, float t) {
            Point w = world.apply(Point(x, y));
            v.x = w.x;
            v.y = w.y;
            v.u = u;
            v.v = t;
            v.color = col;
        };
        if (p.rotation == 0) {
            // An unturned square: the corners are the centre plus or minus half.
            put(q.bl, cx - half, cy - half, 0, 1);
            put(q.br, cx + half, cy - half, 1, 1);
            put(q.tl, cx - half, cy + half, 0, 0);
            put(q.tr, cx + half, cy + half, 1, 0);
        } else {
            // Spin is clockwise in degrees, while the rotation below is counter-clockwise for y
            // pointing up, hence the minus sign.
            const float r = -p.rotation * static_cast<float>(M_PI) / 180.0f;
            const float c = std::cos(r), s = std::sin(r);
            auto corner = [&](Vertex& v, float dx, float dy, float u, float t) {
                put(v, cx + dx * c - dy * s, cy + dx * s + dy * c, u, t);
            };
            corner(q.bl, -half, -half, 0, 1);
            corner(q.br, half, -half, 1, 1);
            corner(q.tl, -half, half, 0, 0);
            corner(q.tr, half, half, 1, 0);
        }
    }
    // The count is n, not quads_.size(), because the buffer may still hold old quads behind the
    // current ones.
    renderer.drawQuads(tex, out, n, getBlendFunc());
}

}  // namespace engine
