// A frame of a slot-like scene on the headless surface: the background, 20
// reel symbols, 60 interface sprites, 10 labels whose texts do not change and
// one 400-particle emitter, drawn through the director's frame and read back
// as the screenshot path does.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/SurfaceFrames.h"
#include "engine/2d/Label.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/2d/Scene.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/base/FileUtils.h"
#include "engine/director/Director.h"
#include "engine/render/SurfaceRenderer.h"
#include "engine/render/TtfRasterizer.h"

using namespace engine;

namespace {

using bench::processCpuMs;

// The parts of the scene, to be drawn alone and tell what dominates a frame.
enum Layer : unsigned {
    // Each part has its own bit, so layers can hold any combination and setUp tests each part with
    // a single &.
    kBackground = 1,
    kSymbols = 2,
    kInterface = 4,
    kLabels = 8,
    kParticles = 16,
    // The sum of the five bits: 1 + 2 + 4 + 8 + 16 = 31.
    kAllLayers = 31,
};

// Owns the surface and the rasterizer, which the director and the text system are handed as plain
// pointers, so tearDown has to run before a Frame that was set up goes out of scope. The labels
// and sparks pointers keep no node alive.
struct Frame {
    unsigned layers = kAllLayers;
    std::unique_ptr<SurfaceRenderer> surface;
    std::unique_ptr<TtfRasterizer> text;
    std::vector<Label*> labels;
    ParticleSystem* sparks = nullptr;

    // Returns false only when no surface can be created. That happens before the renderer and the
    // rasterizer are installed, so callers may then return without tearDown. The benchmark library
    // can call a benchmark function several times while it settles the iteration count, so this
    // has to work repeatedly in one process.
    bool setUp() {
        FileUtils::setContentRoot(std::string(SLOT_BINARY_DIR) + "/content/package");
        Director* d = Director::getInstance();
        d->reset();
        d->setDesignResolutionSize(480, 320, ResolutionPolicy::ShowAll);
        d->setContentScaleFactor(2.0f);
        // 480 x 320 at scale 2 matches the 960 x 640 frame size given to the director below.
        surface = SurfaceRenderer::create(480, 320, 2.0f);
        if (!surface) return false;
        d->setFrameSize(960, 640);
        d->setRenderer(surface.get());
        text = std::make_unique<TtfRasterizer>();
        // Installed before the labels are created, and kept in text so that the benchmarks can
        // read its count.
        TextRasterizer::install(text.get());

        Scene* scene = Scene::create();
        Sprite* bg = Sprite::create("main_bg.png");
        bg->setPosition(240, 160);
        // The layer bits decide only whether a node joins the scene; every node is created either
        // way. The z orders 1 to 4 used below stack symbols, interface, labels and sparks over the
        // background.
        if (layers & kBackground) scene->addChild(bg);
        // Has to come before the symbols, which are looked up by frame name.
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile("TurnPicture.plist");
        const char* symbols[] = {"01.png", "02.png", "03.png", "04.png", "05.png", "06.png", "07.png",
                                 "08.png", "09.png", "10.png", "0A.png", "0B.png", "0C.png"};
        for (int i = 0; i < 20; ++i) {
            Sprite* s = Sprite::createWithSpriteFrameName(symbols[i % 13]);
            // Five columns, with rows that wrap after three: for i = 15, 80 * 3 % 240 is 0, so y
            // is 80 again and the last five symbols lie over the first row.
            s->setPosition(80 + 80 * (i % 5), 80 + 80 * (i / 5) % 240);
            if (layers & kSymbols) scene->addChild(s, 1);
        }
        const char* ui[] = {"btn_spin.png",  "btn_bet.png",    "btn_lines.png",
                            "linebtn01.png", "main_store.png", "user_BNok.png"};
        for (int i = 0; i < 60; ++i) {
            Sprite* s = Sprite::create(ui[i % 6]);
            // Twelve to a row in five rows: the last sprite, i = 59, lands at x = 20 + 40 * 11 =
            // 460, y = 20 + 60 * 4 = 260.
            s->setPosition(20 + 40 * (i % 12), 20 + 60 * (i / 12));
            s->setScale(0.5f);
            if (layers & kInterface) scene->addChild(s, 2);
        }
        for (int i = 0; i < 10; ++i) {
            // Ten different texts of seven digits each, from 1000000 to 1111105.
            Label* l = Label::create(std::to_string(1000000 + i * 12345), "Arial", 14, Size(100, 20),
                                     TextAlignment::Center);
            l->setPosition(60 + 40 * i, 300);
            if (layers & kLabels) scene->addChild(l, 3);
            labels.push_back(l);
        }
        // The payline sparks' emitter, kept full: 400 particles alive at once.
        sparks = ParticleSystem::create(400);
        // 400 a second with a life of about one second balances at the capacity of 400.
        sparks->emissionRate = 400;
        sparks->life = 1.0f;
        sparks->lifeVar = 0.05f;
        sparks->angle = 90;
        sparks->speed = 20;
        sparks->speedVar = 2;
        sparks->posVar = Point(36.5f, 0);
        sparks->startSize = 20;
        sparks->endSize = 2;
        sparks->endSizeVar = 1;
        sparks->startColor = Color4F{0.76f, 0.25f, 0.12f, 1.0f};
        // With additive blending black adds nothing, so a particle fades out although its alpha
        // stays 1.
        sparks->endColor = Color4F{0, 0, 0, 1};
        sparks->setBlendAdditive(true);
        // The sprite serves only to load the texture and is not added to the scene.
        sparks->setTexture(Sprite::create("lizi.png")->getTexture());
        sparks->setPosition(240, 196);
        if (layers & kParticles) scene->addChild(sparks, 4);
        d->runWithScene(scene);
        // A second of frames fills the emitter.
        for (int i = 0; i < 60; ++i) d->mainLoop(1.0f / 60);
        return true;
    }

    // The order matters: the director is reset while the surface and rasterizer still exist, then
    // both are uninstalled, and only then are they freed.
    void tearDown() {
        Director* d = Director::getInstance();
        d->reset();
        d->setRenderer(nullptr);
        labels.clear();
        TextRasterizer::install(nullptr);
        text.reset();
        surface.reset();
    }
};

void BM_SlotFrameDrawAndReadBack(benchmark::State& state) {
    Frame f;
    if (!f.setUp()) {
        state.SkipWithError("no OpenGL ES through EGL");
        return;
    }
    std::vector<uint8_t> pixels;
    Director* d = Director::getInstance();
    // One more frame before the baselines below, so the set-up's rasterizations and CPU time stay
    // out of the counters.
    d->mainLoop(1.0f / 60);
    unsigned before = f.text->rasterizeCount();
    double cpuBefore = processCpuMs();
    for (auto _ : state) {
        d->mainLoop(1.0f / 60);
        f.surface->readPixels(pixels);
        benchmark::DoNotOptimize(pixels.data());
    }
    // CPU time of the whole process per frame, which can exceed the measured wall time when
    // several threads draw. The max keeps the divisor from being zero. These counters read the
    // surface, the rasterizer and the emitter, so they must be taken before tearDown.
    state.counters["cpu_ms_all_threads"] =
        (processCpuMs() - cpuBefore) / double(std::max<int64_t>(1, state.iterations()));
    state.counters["draw_calls"] = double(f.surface->drawCallsLastFrame());
    state.counters["particles"] = double(f.sparks->getParticleCount());
    // Labels whose texts did not change are never rasterized again.
    state.counters["text_renders_per_frame"] =
        double(f.text->rasterizeCount() - before) / double(std::max<int64_t>(1, state.iterations()));
    f.tearDown();
}
BENCHMARK(BM_SlotFrameDrawAndReadBack)->Unit(benchmark::kMillisecond)->UseRealTime();

// The parts alone: drawing without the read-back, and the read-back alone.
void BM_SlotFrameDrawOnly(benchmark::State& state) {
    Frame f;
    if (!f.setUp()) {
        state.SkipWithError("no OpenGL ES through EGL");
        return;
    }
    Director* d = Director::getInstance();
    for (auto _ : state) {
        d->mainLoop(1.0f / 60);
        // No read-back waits for the drawing here, so this call ends the frame inside the timed
        // iteration.
        f.surface->finish();
    }
    f.tearDown();
}
BENCHMARK(BM_SlotFrameDrawOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadBackOnly(benchmark::State& state) {
    Frame f;
    if (!f.setUp()) {
        state.SkipWithError("no OpenGL ES through EGL");
        return;
    }
    std::vector<uint8_t> pixels;
    // The only frame drawn after the set-up; each iteration then reads the same picture again.
    Director::getInstance()->mainLoop(1.0f / 60);
    for (auto _ : state) {
        f.surface->readPixels(pixels);
        benchmark::DoNotOptimize(pixels.data());
    }
    f.tearDown();
}
BENCHMARK(BM_ReadBackOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

// One part of the scene alone (over the cleared screen), drawn and read back:
// which part the frame's time goes to.
void BM_SlotFrameLayerAlone(benchmark::State& state) {
    Frame f;
    // Must be set before setUp, which reads it while building the scene.
    f.layers = unsigned(state.range(0));
    if (!f.setUp()) {
        state.SkipWithError("no OpenGL ES through EGL");
        return;
    }
    std::vector<uint8_t> pixels;
    Director* d = Director::getInstance();
    d->mainLoop(1.0f / 60);
    double cpuBefore = processCpuMs();
    for (auto _ : state) {
        d->mainLoop(1.0f / 60);
        f.surface->readPixels(pixels);
        benchmark::DoNotOptimize(pixels.data());
    }
    state.counters["cpu_ms_all_threads"] =
        (processCpuMs() - cpuBefore) / double(std::max<int64_t>(1, state.iterations()));
    f.tearDown();
}
// Each Arg registers a separate run, reported under its bit value, such as layer:4 for the
// interface.
BENCHMARK(BM_SlotFrameLayerAlone)
    ->ArgName("layer")
    ->Arg(kBackground)
    ->Arg(kSymbols)
    ->Arg(kInterface)
    ->Arg(kLabels)
    ->Arg(kParticles)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// For contrast: a label whose text changes every frame pays a rasterization each time.
void BM_LabelChangingEveryFrame(benchmark::State& state) {
    Frame f;
    if (!f.setUp()) {
        state.SkipWithError("no OpenGL ES through EGL");
        return;
    }
    Director* d = Director::getInstance();
    int n = 0;
    for (auto _ : state) {
        // The counter gives a new text on each pass, so the label can't keep its previous
        // rendering; the other nine labels stay unchanged.
        f.labels[0]->setString(std::to_string(n++));
        d->mainLoop(1.0f / 60);
    }
    f.tearDown();
}
BENCHMARK(BM_LabelChangingEveryFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
