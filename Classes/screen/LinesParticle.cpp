/*
 * Makes a square of sparks out of four emitters, one stretched along each side.
 * squareFireWithPostion works out the sides and has initFireParticle set up each emitter before it
 * is added as a child. The emitters remove themselves when finished, so no list of them is kept.
 */
#include "screen/LinesParticle.h"

#include "app/PathHandler.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/2d/TextureCache.h"

void LinesParticle::squareFireWithPostion(const engine::Point& centre, float side,
                                          const engine::Color4F& colour) {
    // The position variance reaches to both sides of the emitter, so half the side covers a whole
    // edge: with side 73, the top edge runs from centre.x - 36.5 to centre.x + 36.5.
    const float h = side / 2;
    struct Edge {
        engine::Point position;
        float spreadX, spreadY;
        unsigned total;
        float rate;
    };
    const Edge edges[] = {
        {engine::Point(centre.x, centre.y + h), h, 0, 400, 200},
        {engine::Point(centre.x + h, centre.y), 0, h, 250, 125},
        {engine::Point(centre.x, centre.y - h), h, 0, 400, 200},
        {engine::Point(centre.x - h, centre.y), 0, h, 250, 125},
    };
    for (const Edge& e : edges) {
        engine::ParticleSystem* emitter = engine::ParticleSystem::create(e.total);
        // An emitter that cannot be created costs only its own edge.
        if (!emitter) continue;
        initFireParticle(emitter, e.position, e.spreadX, e.spreadY, e.total, e.rate, colour);
        addChild(emitter);
    }
}

void LinesParticle::initFireParticle(engine::ParticleSystem* emitter, const engine::Point& position,
                                     float spreadX, float spreadY, unsigned total, float rate,
                                     const engine::Color4F& colour) {
    emitter->setTotalParticles(total);
    emitter->emissionRate = rate;
    emitter->setPosition(position);
    emitter->posVar = engine::Point(spreadX, spreadY);
    emitter->gravity = engine::Point(0, 0);
    // Without angle variance the sparks of all four edges drift upwards, not away from the centre.
    emitter->angle = 90;
    emitter->angleVar = 0;
    emitter->speed = 20;
    emitter->speedVar = 2;
    emitter->life = 1;
    emitter->lifeVar = 0.05f;
    emitter->startSize = 20;
    emitter->startSizeVar = 0;
    emitter->endSize = 2;
    emitter->endSizeVar = 1;
    emitter->startColor = colour;
    emitter->startColorVar = engine::Color4F(0, 0, 0, 0);
    emitter->endColor = engine::Color4F(0, 0, 0, 1);
    emitter->endColorVar = engine::Color4F(0, 0, 0, 0);
    emitter->setBlendAdditive(true);
    emitter->setTexture(
        engine::TextureCache::getInstance()->addImage(PathHandler::pathWithFileName("lizi.png", true)));
    // Emission stops after 4 seconds and a spark lives at most 1.05, so an emitter is gone after
    // roughly 5 seconds.
    emitter->duration = kEmitSeconds;
    emitter->setAutoRemoveOnFinish(true);
}
