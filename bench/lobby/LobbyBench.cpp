// Main-thread cost of a lobby frame: the lobby opened on a record whose bonus
// is 100 s into its wait (the countdown label changes every second), and a
// machine list of 30 machines with ten files each, none complete, so every
// machine carries its padlock and its download bar and the strip refreshes
// them every 1.5 s. Each iteration is one frame of 1/60 s drawn into the null
// renderer (or, with SLOT_BENCH_SURFACE=1, on the headless GL surface; see
// bench/support/SurfaceFrames.h), text through the real rasterizer. "Turning" presses an arrow
// every quarter second, so the strip glides a page about half of the frames.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "account/MainScene.h"
#include "account/PlayerData.h"
#include "account/ServerRequest.h"
#include "bench/support/SurfaceFrames.h"
#include "content/DLMRQueue.h"
#include "content/SelectMap.h"
#include "engine/2d/Scene.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/UserDefault.h"
#include "engine/director/Director.h"
#include "engine/render/TtfRasterizer.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kMachines = 30;

std::string machineList() {
    std::string xml = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>FolderNames</key><array>";
    for (int n = 2; n < kMachines + 2; ++n) xml += "<string>" + std::to_string(n) + "</string>";
    xml += "</array>";
    for (int n = 2; n < kMachines + 2; ++n) {
        xml += "<key>" + std::to_string(n) + "</key><dict><key>FolderName</key><string>MapResource_" +
               std::to_string(n) + "</string><key>ResourceNames</key><array>";
        for (int f = 0; f < 10; ++f) xml += "<string>file" + std::to_string(f) + ".png</string>";
        xml += "</array><key>UnlockNeedLevel</key><string>" + std::to_string(n * 3) +
               "</string><key>IconName</key><string>MapIcon_" + std::to_string(n) + ".png</string></dict>";
    }
    return xml + "</dict></plist>\n";
}

struct Lobby {
    engine::RefPtr<PlayerData> player;
    engine::TtfRasterizer text;
    MainScene* lobby = nullptr;

    Lobby() {
        engine::Log::setSink([](const std::string&) {});
        const std::string dir = (std::filesystem::temp_directory_path() / "bench-lobby").string();
        std::filesystem::create_directories(dir + "/MapResource");
        std::ofstream(dir + "/MapResource/MapList.plist") << machineList();
        engine::FileUtils::setWritablePath(dir + "/");
        engine::UserDefault::shared().setFilePath(dir + "/UserDefault.plist");
        // Nothing listens there: the opening refresh fails at once and the lobby keeps this record.
        engine::UserDefault::shared().setStringForKey(ServerRequest::kServerBaseURLKey, "http://127.0.0.1:9");
        engine::FileUtils::setContentRoot(std::string(SLOT_BINARY_DIR) + "/content/package");
        engine::TextRasterizer::install(&text);
        engine::Director* director = engine::Director::getInstance();
        director->setDesignResolutionSize(480, 320, engine::ResolutionPolicy::ShowAll);
        director->setContentScaleFactor(2.0f);
        player = PlayerData::create();
        player->setPlayerInfoPropertyWithJsonArray(
            "{\"userinfo\":{\"user_name\":\"bench\",\"user_totalMoney\":\"123456\",\"user_grade\":\"4\","
            "\"user_cherry\":\"12\",\"user_BoundSecond\":100,\"user_bounscount\":\"2\","
            "\"user_rateExpOfNextLevelExp\":0.4,\"user_nextLevelNeedExp\":2000,"
            "\"user_headPicName\":\"user_headpic-07.png\"}}");
        DLMRQueue::shareDefault()->initResourceProperty();
        bench::SurfaceFrames::shared().setUpIfAsked();
        director->runWithScene(MainScene::scene());
        lobby = dynamic_cast<MainScene*>(director->getRunningScene()->getChildByTag(MainScene::kLayerTag));
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (lobby->getWaitingView() && std::chrono::steady_clock::now() < end) {
            director->mainLoop(kFrame);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        for (int i = 0; i < 120; ++i) director->mainLoop(kFrame);
    }
};

Lobby& lobby() {
    static Lobby l;
    return l;
}

void counters(benchmark::State& state, MainScene* lobby) {
    engine::Node* container = lobby->getSelectMap()->getContainer();
    int bars = 0;
    for (int n = 2; n < kMachines + 2; ++n) bars += container->getChildByTag(SelectMap::kBarBackgroundTagBase + n) != nullptr;
    state.counters["bars"] = bars;
    state.counters["remaining_s"] = lobby->getBonusRemainTime();
}

void BM_LobbyAtRestFrame(benchmark::State& state) {
    Lobby& l = lobby();
    bench::SurfaceFrames& frames = bench::SurfaceFrames::shared();
    frames.startTiming();
    for (auto _ : state) frames.frame(kFrame);
    frames.report(state);
    counters(state, l.lobby);
}

void BM_LobbyTurningPagesFrame(benchmark::State& state) {
    Lobby& l = lobby();
    SelectMap* strip = l.lobby->getSelectMap();
    bench::SurfaceFrames& frames = bench::SurfaceFrames::shared();
    int frame = 0;
    bool right = true;
    frames.startTiming();
    for (auto _ : state) {
        if (frame++ % 15 == 0) {
            if (right ? strip->getCurrentPage() == strip->getPageCount() : strip->getCurrentPage() == 1)
                right = !right;
            right ? strip->methodWithRightBtn() : strip->methodWithLeftBtn();
        }
        frames.frame(kFrame);
    }
    frames.report(state);
    counters(state, l.lobby);
}

// 600 frames (10 s): ten countdown steps and six refreshes of the bars in each run.
BENCHMARK(BM_LobbyAtRestFrame)->Iterations(600)->Repetitions(10)->ReportAggregatesOnly(true);
BENCHMARK(BM_LobbyTurningPagesFrame)->Iterations(600)->Repetitions(10)->ReportAggregatesOnly(true);

}  // namespace
