#include <benchmark/benchmark.h>

#include <string>

#include "engine/base/Array.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "slot-sim/FastDraw.h"
#include "slot-sim/SlotMachineModel.h"
#include "slot/GameResultController.h"
#include "slot/IconObject.h"
#include "slot/LinesAllRules.h"
#include "slot/LinesRulesData.h"
#include "slot/Probability.h"

namespace {
const std::string kPackage = std::string(SLOT_SOURCE_DIR) + "/content/package/";
const std::string kProbability = std::string(SLOT_SOURCE_DIR) + "/content/server/Probability.plist";

struct Machine {
    engine::RefPtr<Probability> probability;
    engine::RefPtr<LinesAllRules> rules;
    SlotMachineModel model;
    Machine() {
        engine::Log::setSink([](const std::string&) {});
        probability = Probability::createWithFiles(kProbability, kPackage + "MapScore.plist");
        rules = LinesAllRules::createWithFile(kPackage + "LinesRules.plist");
        model.configure(*probability, *rules, 25);
        engine::Log::resetSink();
    }
};

Machine& machine() {
    static Machine m;
    return m;
}

// Per-spin time as a counter (seconds per item), so that a benchmark making
// several spins an iteration still shows the time of one.
void countPerSpin(benchmark::State& state, int64_t spins) {
    state.SetItemsProcessed(spins);
    state.counters["per_spin"] =
        benchmark::Counter(static_cast<double>(spins), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Generation of the window plus evaluation of the 25 paylines, simulator
// draws, one stream alone (a window's steps wait on each other's loads here).
void BM_SpinFastDraw(benchmark::State& state) {
    const SlotMachineModel& model = machine().model;
    FastDraw draw(7, 0);
    SlotMachineModel::Spin spin;
    for (auto _ : state) {
        model.spin(draw, spin);
        benchmark::DoNotOptimize(spin.lineMultiple);
    }
    countPerSpin(state, state.iterations());
}
BENCHMARK(BM_SpinFastDraw);

// The simulator's way of playing: two spins from two streams side by side
// (SlotMachineModel::spinPair, as slot-rtp plays its shards). The benchmark of
// record for "one spin on one core": its per_spin counter (Time / 2) is the
// time of one spin; items are spins.
void BM_SpinPairFastDraw(benchmark::State& state) {
    const SlotMachineModel& model = machine().model;
    FastDraw drawA(7, 0), drawB(7, 1);
    SlotMachineModel::Spin spinA, spinB;
    for (auto _ : state) {
        model.spinPair(drawA, spinA, drawB, spinB);
        benchmark::DoNotOptimize(spinA.lineMultiple);
        benchmark::DoNotOptimize(spinB.lineMultiple);
    }
    countPerSpin(state, 2 * state.iterations());
}
BENCHMARK(BM_SpinPairFastDraw);

// FastReels::kWide spins from as many streams at once (SlotMachineModel::spinWide),
// as slot-rtp plays its shards where the machine has AVX-512 with its byte and
// bit instructions; per_spin is the time of one spin.
void BM_SpinWideFastDraw(benchmark::State& state) {
    if (!FastReels::wideAvailable()) {
        state.SkipWithError("no window maker in vector lanes on this machine");
        return;
    }
    const SlotMachineModel& model = machine().model;
    auto draws = FastDraw::streams<FastReels::kWide>(7, 0);
    SlotMachineModel::Spin spins[FastReels::kWide];
    for (auto _ : state) {
        model.spinWide(draws.data(), spins);
        benchmark::DoNotOptimize(spins[0].lineMultiple);
    }
    countPerSpin(state, FastReels::kWide * state.iterations());
}
BENCHMARK(BM_SpinWideFastDraw);

// FastReels::kWide windows at once (FastReels::fillWide); items are windows.
void BM_WindowWideFastDraw(benchmark::State& state) {
    if (!FastReels::wideAvailable()) {
        state.SkipWithError("no window maker in vector lanes on this machine");
        return;
    }
    const FastReels& reels = machine().model.reels();
    auto draws = FastDraw::streams<FastReels::kWide>(7, 0);
    ReelGenerator::ResultWindow windows[FastReels::kWide];
    ReelGenerator::ResultWindow* into[FastReels::kWide];
    for (int k = 0; k < FastReels::kWide; ++k) into[k] = &windows[k];
    for (auto _ : state) {
        reels.fillWide(draws.data(), into);
        benchmark::DoNotOptimize(windows);
    }
    state.SetItemsProcessed(FastReels::kWide * state.iterations());
}
BENCHMARK(BM_WindowWideFastDraw);

// The window alone with the simulator's draws.
void BM_WindowFastDraw(benchmark::State& state) {
    const FastReels& reels = machine().model.reels();
    FastDraw draw(7, 0);
    ReelGenerator::ResultWindow window;
    for (auto _ : state) {
        reels.fill(draw, window);
        benchmark::DoNotOptimize(window);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WindowFastDraw);

// Two windows side by side (FastReels::fillPair, as spinPair makes them);
// items are windows.
void BM_WindowPairFastDraw(benchmark::State& state) {
    const FastReels& reels = machine().model.reels();
    FastDraw drawA(7, 0), drawB(7, 1);
    ReelGenerator::ResultWindow windowA, windowB;
    for (auto _ : state) {
        reels.fillPair(drawA, windowA, drawB, windowB);
        benchmark::DoNotOptimize(windowA);
        benchmark::DoNotOptimize(windowB);
    }
    state.SetItemsProcessed(2 * state.iterations());
}
BENCHMARK(BM_WindowPairFastDraw);

// Making the draws alone: whole look-aheads taken at once, so nearly all the
// time is the refill; items are draws.
void BM_RefillFastDraw(benchmark::State& state) {
    FastDraw draw(7, 0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(draw.ahead(FastDraw::kMaxAhead));
        draw.skip(FastDraw::kMaxAhead);
    }
    state.SetItemsProcessed(static_cast<int64_t>(FastDraw::kMaxAhead) * state.iterations());
}
BENCHMARK(BM_RefillFastDraw);

// One simulator draw (a spin of machine 1 takes about 66).
void BM_DrawFastDraw(benchmark::State& state) {
    FastDraw draw(7, 0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(draw());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DrawFastDraw);

// The 25-payline evaluation alone, over 1024 windows made beforehand.
void BM_EvaluateOnly(benchmark::State& state) {
    const SlotMachineModel& model = machine().model;
    FastDraw draw(7, 0);
    std::vector<SlotMachineModel::Spin> spins(1024);
    for (auto& s : spins) model.spin(draw, s);
    size_t i = 0;
    for (auto _ : state) {
        SlotMachineModel::Spin& s = spins[i++ & 1023];
        model.evaluate(s);
        benchmark::DoNotOptimize(s.lineMultiple);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EvaluateOnly);

// The game's path for one press: arc4random draws, column lists, IconObject
// window, GameResultController over 25 paylines.
void BM_GameSpinArc4random(benchmark::State& state) {
    Machine& m = machine();
    engine::RefPtr<LinesRulesData> lines = LinesRulesData::createWithRules(m.rules);
    lines->addLinesRules(25);
    engine::RefPtr<GameResultController> controller =
        GameResultController::createWithIconManager(m.probability->getIconManager());
    IconColumns columns;
    for (auto _ : state) {
        m.probability->refreshValidIconArray(columns);
        engine::Array* window = engine::Array::create();
        for (const auto& column : columns) {
            engine::Array* cells = engine::Array::create();
            for (IconNumber n : column) {
                IconObject* icon = IconObject::create();
                m.probability->getIconManager()->createIconObject(n, icon);
                cells->addObject(icon);
            }
            window->addObject(cells);
        }
        controller->processResultWithIconColumnArray(window, lines->getActiveLinesRules());
        engine::AutoreleasePool::shared().drain();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GameSpinArc4random);

void BM_GameWindowArc4random(benchmark::State& state) {
    Machine& m = machine();
    IconColumns columns;
    for (auto _ : state) {
        m.probability->refreshValidIconArray(columns);
        benchmark::DoNotOptimize(columns);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GameWindowArc4random);
}  // namespace
