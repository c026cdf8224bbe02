#pragma once

// The game's own frames drawn for real. A benchmark of a game screen runs on
// the null renderer; with SLOT_BENCH_SURFACE=1 in the environment it draws
// every frame on the headless GL ES surface instead (960 × 640, Mesa's
// llvmpipe where there is no GPU) and waits for the drawing, so what the
// renderer's paths cost in those frames can be measured. The CPU time of
// every thread (the rasterizer's included) is the work a frame costs,
// whatever else the machine is doing.

#include <benchmark/benchmark.h>
#include <time.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "engine/director/Director.h"
#include "engine/render/SurfaceRenderer.h"
#include "engine/render/TtfRasterizer.h"

namespace bench {

inline double processCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

class SurfaceFrames {
  public:
    static SurfaceFrames& shared() {
        static SurfaceFrames frames;
        return frames;
    }

    // Call before the first scene runs: installs the surface (and the text
    // rasterizer, when none is) if the environment asks for it.
    void setUpIfAsked() {
        const char* asked = std::getenv("SLOT_BENCH_SURFACE");
        if (!asked || std::strcmp(asked, "1") != 0 || surface_) return;
        engine::Director* d = engine::Director::getInstance();
        d->setDesignResolutionSize(480, 320, engine::ResolutionPolicy::ShowAll);
        d->setContentScaleFactor(2.0f);
        surface_ = engine::SurfaceRenderer::create(480, 320, 2.0f);
        if (!surface_) return;
        d->setFrameSize(960, 640);
        d->setRenderer(surface_.get());
        if (!engine::TextRasterizer::installed()) {
            text_ = std::make_unique<engine::TtfRasterizer>();
            engine::TextRasterizer::install(text_.get());
        }
    }

    // One frame, drawn to the end when on the surface.
    void frame(float dt) {
        engine::Director::getInstance()->mainLoop(dt);
        if (surface_) surface_->finish();
    }

    // Brackets the timed loop; adds "cpu_ms_all_threads" when on the surface.
    void startTiming() { cpuBefore_ = processCpuMs(); }
    void report(benchmark::State& state) const {
        if (!surface_) return;
        state.counters["cpu_ms_all_threads"] =
            (processCpuMs() - cpuBefore_) / double(state.iterations() > 0 ? state.iterations() : 1);
    }

    ~SurfaceFrames() {
        if (text_) engine::TextRasterizer::install(nullptr);
        if (surface_) engine::Director::getInstance()->setRenderer(nullptr);
    }

  private:
    SurfaceFrames() = default;
    std::unique_ptr<engine::SurfaceRenderer> surface_;
    std::unique_ptr<engine::TtfRasterizer> text_;
    double cpuBefore_ = 0;
};

}  // namespace bench
