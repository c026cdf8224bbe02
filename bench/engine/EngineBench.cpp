// One mainLoop frame of N sprites each running repeatForever(sequence(moveBy,
// fadeTo)) under the null renderer, and one tap through 200 touch handlers.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/2d/Scene.h"
#include "engine/2d/Sprite.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/Sequence.h"
#include "engine/director/Director.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDelegate.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/render/Texture2D.h"

using namespace engine;

// The director is shared by the benchmarks, so it is reset before and after, and no scene or
// action carries over. Building the sprites stays outside the timed loop.
static void BM_MainLoopSprites(benchmark::State& state) {
    Director* d = Director::getInstance();
    d->reset();
    const int n = static_cast<int>(state.range(0));
    RefPtr<Texture2D> tex = Texture2D::createWithPixels(16, 16, std::vector<uint8_t>(16 * 16 * 4, 255));
    Scene* scene = Scene::create();
    for (int i = 0; i < n; ++i) {
        Sprite* s = Sprite::createWithTexture(tex.get());
        // Fills rows of 480: sprite 481 sits at (1, 1). Even 100000 sprites need only 209 rows, so
        // no two start at the same place.
        s->setPosition(static_cast<float>(i % 480), static_cast<float>((i / 480) % 320));
        // Staggered durations so the sequences do not all switch in the same frame.
        float t = 0.5f + static_cast<float>(i % 7) * 0.1f;
        // The nullptr ends the sequence's argument list and must stay last.
        s->runAction(RepeatForever::create(Sequence::create(
            MoveBy::create(t, Point(10, 5)), FadeTo::create(t, static_cast<uint8_t>(i % 255)), nullptr)));
        scene->addChild(s);
    }
    d->runWithScene(scene);
    const float dt = 1.0f / 60.0f;
    // Ten frames outside the timing, so the cost of starting the actions is not measured.
    for (int i = 0; i < 10; ++i) d->mainLoop(dt);
    for (auto _ : state) d->mainLoop(dt);
    state.SetItemsProcessed(state.iterations() * n);
    // A rate inverted: instead of frames per second it gives the time for one frame.
    state.counters["us_per_frame"] = benchmark::Counter(
        static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
        benchmark::Counter::kIs1000);
    d->reset();
}
BENCHMARK(BM_MainLoopSprites)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

namespace {
// Counts the touches it is asked about and declines them unless claims is set.
struct Handler : TouchDelegate {
    bool claims = false;
    int seen = 0;
    bool onTouchBegan(Touch*) override {
        ++seen;
        return claims;
    }
};
}  // namespace

static void BM_TouchDispatch200(benchmark::State& state) {
    Director* d = Director::getInstance();
    d->reset();
    TouchDispatcher* td = d->getTouchDispatcher();
    // Sized once and not resized, because the dispatcher is given the elements' addresses.
    std::vector<Handler> handlers(200);
    for (size_t i = 0; i < handlers.size(); ++i)
        td->addTargetedDelegate(&handlers[i], static_cast<int>(i % 5) - 2, (i % 2) == 0);
    // The touch goes past every handler: only the last one asked claims it.
    handlers[4].claims = true;  // priority 2, the oldest: asked last
    // Each round uses a new id, so it is a fresh touch.
    int id = 0;
    for (auto _ : state) {
        td->touchBegan(++id, Point(10, 10));
        td->touchMoved(id, Point(12, 10));
        td->touchEnded(id, Point(12, 10));
    }
    benchmark::DoNotOptimize(handlers[4].seen);
    // The delegates must go before the vector that holds them.
    td->removeAllDelegates();
    d->reset();
}
BENCHMARK(BM_TouchDispatch200)->Unit(benchmark::kMicrosecond);
