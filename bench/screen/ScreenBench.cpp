// Main-thread cost of the slot screen's busiest moment: machine 1 entered as
// the loading scene does, a Spin press, then a win of twice the total bet
// (the 26-coin shower) while one five-symbol line is framed with its sparks
// (twenty emitters). Each iteration is one frame of 1/60 s drawn into the null
// renderer (or, with SLOT_BENCH_SURFACE=1, on the headless GL surface; see
// bench/support/SurfaceFrames.h); the timed frames run from 1 s to 3 s after
// the win, when the sparks are at their fullest and the coins are falling or flying.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "account/PlayerData.h"
#include "app/GameScene.h"
#include "bench/support/SurfaceFrames.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/2d/Scene.h"
#include "engine/base/Array.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/UserDefault.h"
#include "engine/director/Director.h"
#include "screen/LinesLayer.h"
#include "screen/LinesParticle.h"
#include "screen/UserInterfaceController.h"
#include "screen/UserInterfaceTopLayer.h"
#include "slot/GameInfo.h"
#include "slot/LinesElement.h"
#include "slot/LinesRule.h"
#include "slot/ResultElement.h"
#include "slot/TurnAnimation.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct Screen {
    engine::RefPtr<PlayerData> player;
    int money = 100000;

    Screen() {
        engine::Log::setSink([](const std::string&) {});
        std::string dir = (std::filesystem::temp_directory_path() / "bench-screen").string();
        std::filesystem::create_directories(dir + "/MapResource");
        std::filesystem::copy_file(std::string(SLOT_BINARY_DIR) + "/content/server/Probability.plist",
                                   dir + "/MapResource/Probability.plist",
                                   std::filesystem::copy_options::overwrite_existing);
        engine::FileUtils::setWritablePath(dir + "/");
        engine::UserDefault::shared().setFilePath(dir + "/UserDefault.plist");
        engine::FileUtils::setContentRoot(std::string(SLOT_BINARY_DIR) + "/content/package");
        engine::Director::getInstance()->setContentScaleFactor(2.0f);
        player = PlayerData::create();
        setMoney();
        bench::SurfaceFrames::shared().setUpIfAsked();
        engine::Director::getInstance()->runWithScene(GameScene::scene(1));
    }

    void setMoney() {
        player->setPlayerInfoPropertyWithJsonArray(
            "{\"userinfo\":{\"user_name\":\"bench\",\"user_totalMoney\":\"" + std::to_string(money) +
            "\",\"user_grade\":\"5\"}}");
    }

    UserInterfaceController* ui() const {
        return static_cast<GameInfo*>(GameScene::shareDefault()->GetGameInfo())->getUIController();
    }

    // A spin pressed and presented without the server: the win, the coins and one lit line.
    void winWithShowerAndSparks(bool reelsSpinning, bool sparks = true) {
        UserInterfaceController* c = ui();
        c->removeParticleEffect();
        c->spinBtnSelected();
        c->turnFinished();
        const float win = 2 * c->getInputData()->getTotalBets();
        c->showWinCent(win);
        money += static_cast<int>(win);
        setMoney();
        c->showPlayerDataInfo();
        LinesElement* cells[5];
        for (int column = 0; column < 5; ++column) cells[column] = LinesElement::create(column, 1);
        ResultElement* line = ResultElement::create(LinesRule::create(1, cells), IconNumber(3));
        for (int column = 0; column < 5; ++column) line->addCell(LinesElement::create(column, 1));
        if (sparks) c->showFrameLines(line);
        if (reelsSpinning)
            static_cast<GameInfo*>(GameScene::shareDefault()->GetGameInfo())->GetTurnAnimation()->startTurn();
        for (int i = 0; i < 60; ++i) engine::Director::getInstance()->mainLoop(kFrame);
    }
};

Screen& screen() {
    static Screen s;
    return s;
}

void run(benchmark::State& state, bool reelsSpinning, bool sparks = true) {
    Screen& s = screen();
    s.winWithShowerAndSparks(reelsSpinning, sparks);
    bench::SurfaceFrames& frames = bench::SurfaceFrames::shared();
    frames.startTiming();
    for (auto _ : state) frames.frame(kFrame);
    frames.report(state);
    UserInterfaceController* c = s.ui();
    int coins = 0;
    for (int tag = UserInterfaceTopLayer::TagFirstCoin; tag <= UserInterfaceTopLayer::TagLastCoinSwept; ++tag)
        coins += c->getTopBar()->getChildByTag(tag) != nullptr;
    state.counters["coins"] = coins;
    state.counters["emitters"] =
        static_cast<double>(c->getLinesLayer()->getParticleLayer()->getChildrenCount());
    size_t particles = 0;
    for (engine::Node* child : c->getLinesLayer()->getParticleLayer()->getChildren()) {
        if (auto* emitter = dynamic_cast<engine::ParticleSystem*>(child))
            particles += emitter->getParticleCount();
    }
    state.counters["particles"] = static_cast<double>(particles);
}

void BM_ShowerAndSparksFrame(benchmark::State& state) {
    run(state, false);
}
void BM_ShowerSparksAndSpinningReelsFrame(benchmark::State& state) {
    run(state, true);
}

// For comparison: the coins alone, no sparks.
void BM_ShowerOnlyFrame(benchmark::State& state) {
    run(state, false, false);
}

// 120 frames: 1 s to 3 s after the win.
BENCHMARK(BM_ShowerAndSparksFrame)->Iterations(120)->Repetitions(20)->ReportAggregatesOnly(true);
BENCHMARK(BM_ShowerSparksAndSpinningReelsFrame)->Iterations(120)->Repetitions(20)->ReportAggregatesOnly(true);
BENCHMARK(BM_ShowerOnlyFrame)->Iterations(120)->Repetitions(20)->ReportAggregatesOnly(true);

}  // namespace
