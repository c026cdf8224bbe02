// Main-thread cost of a spinning slot-machine scene: machine 1 entered as the
// loading scene does, the five reels spinning (no stop asked for) and the five
// cells of a winning line lit with the wild's frame series, each iteration one
// frame of 1/60 s drawn into the null renderer. The counter "allocs/frame"
// counts every operator new made during the timed frames.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>

#include "account/PlayerData.h"
#include "app/GameScene.h"
#include "engine/2d/Scene.h"
#include "engine/base/Array.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/UserDefault.h"
#include "engine/director/Director.h"
#include "slot/GameInfo.h"
#include "slot/LinesElement.h"
#include "slot/TurnAnimation.h"

namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
}  // namespace

// gcc pairs an inlined replacement new with the free() below and warns of a
// mismatch; the pair is ours and matches, so the check is silenced here only.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct Scene {
    engine::RefPtr<PlayerData> player;
    GameInfo* game = nullptr;

    Scene() {
        engine::Log::setSink([](const std::string&) {});
        std::string dir = (std::filesystem::temp_directory_path() / "bench-slot-scene").string();
        std::filesystem::create_directories(dir + "/MapResource");
        std::filesystem::copy_file(std::string(SLOT_BINARY_DIR) + "/content/server/Probability.plist",
                                   dir + "/MapResource/Probability.plist",
                                   std::filesystem::copy_options::overwrite_existing);
        engine::FileUtils::setWritablePath(dir + "/");
        engine::UserDefault::shared().setFilePath(dir + "/UserDefault.plist");
        engine::FileUtils::setContentRoot(std::string(SLOT_BINARY_DIR) + "/content/package");
        player = PlayerData::create();
        engine::Director::getInstance()->runWithScene(GameScene::scene(1));
        game = static_cast<GameInfo*>(GameScene::shareDefault()->GetGameInfo());
    }

    // Reels spinning and a five-symbol line lit, past the frames that set them up.
    void startSpinningWithALitLine() {
        game->startTurn();
        engine::Array* cells = engine::Array::create();
        for (int column = 0; column < 5; ++column)
            cells->addObject(LinesElement::create(column, 1, IconWild));
        game->GetTurnAnimation()->iconsLightAnimation(cells);
        for (int i = 0; i < 10; ++i) engine::Director::getInstance()->mainLoop(kFrame);
    }
};

Scene& scene() {
    static Scene s;
    return s;
}

void BM_SpinningSceneFrame(benchmark::State& state) {
    Scene& s = scene();
    // The set-up is counted too, to show the counter sees what the game allocates.
    allocations = 0;
    counting = true;
    s.startSpinningWithALitLine();
    counting = false;
    state.counters["allocs/setup"] = static_cast<double>(allocations.load());
    engine::Director* director = engine::Director::getInstance();
    allocations = 0;
    counting = true;
    for (auto _ : state) director->mainLoop(kFrame);
    counting = false;
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocations.load()) / static_cast<double>(state.iterations()));
    state.counters["lit"] = static_cast<double>(s.game->GetTurnAnimation()->getPendingLights());
}
// 120 frames (2 s) stay inside the wild's 2.5 s lighting, so every timed frame
// has all five reels moving and five lit sprites animating.
BENCHMARK(BM_SpinningSceneFrame)->Iterations(120)->Repetitions(25)->ReportAggregatesOnly(true);

}  // namespace
