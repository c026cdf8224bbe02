#include <gtest/gtest.h>
#include <json/json.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/FileUtils.h"
#include "engine/render/PngWriter.h"
#include "DumpJson.h"
#include "support/ReferenceServer.h"

// The program itself, as people and CI run it.
class SlotgameTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = testing::TempDir() + "slotgame-" + std::to_string(::getpid()) + "/";
        // Process ids come round again: an earlier run's folder would hand its saved
        // login and dumps to this one.
        std::filesystem::remove_all(dir_);
        engine::FileUtils::createDirectory(dir_);
    }
    int run(const std::string& script, std::string& err, const std::string& options = "",
            const std::string& mode = "--headless") {
        std::ofstream(dir_ + "script.txt") << script;
        // A window loads Mesa's GL driver through SDL, which leaks 128 bytes from a module it unloads
        // again (no symbol to suppress by): the sanitizer build checks those runs without leak detection.
        const std::string env =
            mode == "--window" ? "ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 " : "";
        std::string cmd = env + "SDL_AUDIODRIVER=dummy " + SLOTGAME_EXE + " " + mode + " --data-dir " + dir_ +
                          "data --script " + dir_ + "script.txt " + options + " >" + dir_ + "out.txt 2>" +
                          dir_ + "err.txt";
        int status = std::system(cmd.c_str());
        engine::FileUtils::readFile(dir_ + "err.txt", err);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string dir_;
};

TEST_F(SlotgameTest, ScriptShotWritesAPng) {
    std::string err;
    ASSERT_EQ(run("wait 0.2\nshot " + dir_ + "frame.png\ndump " + dir_ + "scene.json\nquit\n", err), 0)
        << err;
    std::string bytes;
    ASSERT_TRUE(engine::FileUtils::readFile(dir_ + "frame.png", bytes));
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(engine::PngWriter::decode(bytes, rgba, w, h));
    EXPECT_EQ(w, 960);
    EXPECT_EQ(h, 640);
    std::string json;
    ASSERT_TRUE(engine::FileUtils::readFile(dir_ + "scene.json", json));
    EXPECT_NE(json.find("\"class\": \"Scene\""), std::string::npos);
}

TEST_F(SlotgameTest, BadScriptLineStopsWithItsNumber) {
    std::string err;
    EXPECT_NE(run("wait 0.1\ntap 1\n", err), 0);
    EXPECT_NE(err.find("script.txt:2:"), std::string::npos) << err;
}

// A script in a window (SDL's off-screen video driver, so no display is
// needed): its frames are the window's real ones, the frame report counts
// every one of them in its phase, and the driver's pacing never runs faster
// than the frame interval.
TEST_F(SlotgameTest, ScriptInAWindowReportsEachPhasesFrames) {
    std::string err;
    int status = run("wait 0.3\nphase measured\nwait 1\nshot " + dir_ + "window.png\nphase after\nquit\n", err,
                     "--frame-report " + dir_ + "frames.json", "--window");
    if (status != 0 && err.find("no window could be opened") != std::string::npos)
        GTEST_SKIP() << "no off-screen SDL window with GL ES";
    ASSERT_EQ(status, 0) << err;
    Json::Value report = dumpjson::readJson(dir_ + "frames.json");
    EXPECT_NEAR(report["budget_ms"].asDouble(), 1000.0 / 60, 0.001);
    const Json::Value& phases = report["phases"];
    // "after" had no frame, so it is left out.
    ASSERT_EQ(phases.size(), 2u) << report;
    EXPECT_EQ(phases[0]["name"].asString(), "run");
    const Json::Value& measured = phases[1];
    EXPECT_EQ(measured["name"].asString(), "measured");
    // 60 frames of waiting and the one the shot is taken from.
    EXPECT_EQ(measured["frames"].asInt(), 61);
    // Due times a frame interval apart: 61 intervals take at least 60 frame intervals.
    EXPECT_GT(measured["fps"].asDouble(), 0);
    EXPECT_LE(measured["fps"].asDouble(), 61.01);
    EXPECT_GE(measured["interval_ms"]["max"].asDouble(), measured["interval_ms"]["median"].asDouble());
    EXPECT_LE(measured["work_ms"]["median"].asDouble(), measured["interval_ms"]["max"].asDouble());
    std::string bytes;
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(engine::FileUtils::readFile(dir_ + "window.png", bytes));
    ASSERT_TRUE(engine::PngWriter::decode(bytes, rgba, w, h));
    EXPECT_EQ(w, 960);
    EXPECT_EQ(h, 640);
}

// --headless with it is a bad command line; a script without --window runs headless and has no frames to time.
TEST_F(SlotgameTest, FrameReportWithoutAWindowIsRefused) {
    for (const auto& [mode, status] : {std::pair<const char*, int>{"--headless", 2}, {"", 1}}) {
        std::string err;
        EXPECT_EQ(run("quit\n", err, "--frame-report " + dir_ + "frames.json", mode), status) << mode;
        EXPECT_NE(err.find("--frame-report"), std::string::npos) << err;
        EXPECT_FALSE(engine::FileUtils::isFileExist(dir_ + "frames.json"));
    }
}

namespace {

using dumpjson::findNode;
using dumpjson::readJson;

}  // namespace

// The control panel's Spin item pressed by its path, not its place: the spin
// starts (the panel's buttons go off), reaches the server and hands the buttons back.
TEST_F(SlotgameTest, ScriptPressesSpinByPathOnTwoMachines) {
    const std::string build = SLOT_BINARY_DIR;
    testsupport::ReferenceServer server(
        SLOT_SERVER_EXE, "--content " + build + "/content/server --package " + build + "/content/package");
    ASSERT_TRUE(server.running());
    const std::string spin = "**/UserInterfaceLayer/Menu#3/MenuItemSprite#5";
    for (int machine : {1, 3}) {
        SCOPED_TRACE(machine);
        std::string prefix = dir_ + "m" + std::to_string(machine) + "-";
        std::string script = "wait-for " + spin + " 60\nwait 1\ndump " + prefix + "idle.json\ntap " + spin +
                             "\ndump " + prefix + "spinning.json\nsync\nwait 8\nsync\nwait 1\ndump " +
                             prefix + "after.json\nquit\n";
        std::string err;
        ASSERT_EQ(
            run(script, err, "--server-url " + server.url() + " --play-machine " + std::to_string(machine)),
            0)
            << err;
        // The panel's node with `tag` and `kind` in a dump.
        auto panelNode = [&](const std::string& file, const char* kind, int tag) {
            Json::Value root = readJson(prefix + file);
            const Json::Value* panel =
                findNode(root, [](const Json::Value& n) { return n["class"] == "UserInterfaceLayer"; });
            const Json::Value* node =
                panel ? findNode(*panel,
                                 [&](const Json::Value& n) { return n["class"] == kind && n["tag"] == tag; })
                      : nullptr;
            return node ? *node : Json::Value();
        };
        Json::Value idle = panelNode("idle.json", "MenuItemSprite", 5),
                    spinning = panelNode("spinning.json", "MenuItemSprite", 5),
                    after = panelNode("after.json", "MenuItemSprite", 5);
        ASSERT_TRUE(idle.isObject());
        EXPECT_NE(idle["image"].asString().find("btn_spin"), std::string::npos) << idle["image"];
        EXPECT_TRUE(idle["enabled"].asBool());
        EXPECT_FALSE(spinning["enabled"].asBool());
        // The reels are the game's own draw: one that wins doubled spins (their count beside
        // the panel goes up) keeps the buttons off until the player has seen the doubles' tip.
        auto doubles = [&](const std::string& file) {
            return std::atoi(panelNode(file, "Label", 15)["text"].asString().c_str());
        };
        const int before = doubles("idle.json"), won = doubles("after.json");
        EXPECT_EQ(after["enabled"].asBool(), won <= before) << "doubled spins " << before << " -> " << won;
        // The console has the progress and no debug line; the log file has them all.
        std::string out, logFile;
        engine::FileUtils::readFile(dir_ + "out.txt", out);
        engine::FileUtils::readFile(dir_ + "data/slotgame.log", logFile);
        EXPECT_NE(err.find("play-machine: signed in, opening machine " + std::to_string(machine)),
                  std::string::npos)
            << err;
        for (const char* debug : {"response code: 200", "host: stake", "GameInfo::init"}) {
            EXPECT_EQ((out + err).find(debug), std::string::npos) << debug;
            EXPECT_NE(logFile.find(std::string(" D ") + debug), std::string::npos) << debug;
        }
    }
}

// The tour the README's run command plays, from a fresh data directory: every
// step writes its picture, and the scene at each named step is the one it names.
TEST_F(SlotgameTest, TheTourWalksTheJourneyFromLogoToLogout) {
    const std::string build = SLOT_BINARY_DIR;
    testsupport::ReferenceServer server(
        SLOT_SERVER_EXE, "--content " + build + "/content/server --package " + build + "/content/package");
    ASSERT_TRUE(server.running());
    std::string tour;
    ASSERT_TRUE(engine::FileUtils::readFile(std::string(SLOT_SOURCE_DIR) + "/scripts/tour.txt", tour));
    // The pictures go here, each with a dump beside it.
    std::string script, line;
    std::istringstream lines(tour);
    std::vector<std::string> shots;
    while (std::getline(lines, line)) {
        const std::string shot = "shot screenshots/";
        if (line.compare(0, shot.size(), shot) == 0) {
            const std::string name = line.substr(shot.size(), line.size() - shot.size() - 4);
            shots.push_back(name);
            line = "shot " + dir_ + name + ".png\ndump " + dir_ + name + ".json";
        }
        script += line + "\n";
    }
    ASSERT_GE(shots.size(), 10u);
    std::string err;
    ASSERT_EQ(run(script, err, "--server-url " + server.url()), 0) << err;
    for (const std::string& name : shots) EXPECT_TRUE(engine::FileUtils::isFileExist(dir_ + name + ".png")) << name;
    const std::pair<const char*, const char*> steps[] = {
        {"02-login", "LoginScene"},     {"03-lobby", "MainScene"},      {"04-promotion", "PromotionLayer"},
        {"05-bonus", "MessageTip"},     {"08-loading", "LoadingScene"}, {"09-machine-1", "GameInfo"},
        {"13-lobby-again", "MainScene"}, {"14-settings", "GameSetLayer"}, {"15-logged-out", "LoginScene"},
    };
    for (const auto& [name, cls] : steps) {
        const std::string wanted = cls;
        EXPECT_NE(findNode(readJson(dir_ + name + ".json"),
                           [&](const Json::Value& n) { return n["class"].asString() == wanted; }),
                  nullptr)
            << name << " shows no " << cls;
    }
}
