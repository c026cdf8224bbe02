/*
 * Runs the built executable through the shell, headless and with a dummy audio driver, on a script
 * written to a per-process temporary directory. Each test passes its script text to run() and
 * judges the outcome by the exit code, the captured stderr and the files that the script's
 * commands wrote.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "engine/base/FileUtils.h"
#include "engine/render/PngWriter.h"

// The program itself, as people and CI run it.
class SlotgameTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = testing::TempDir() + "slotgame-" + std::to_string(::getpid()) + "/";
        engine::FileUtils::createDirectory(dir_);
    }
    int run(const std::string& script, std::string& err) {
        std::ofstream(dir_ + "script.txt") << script;
        std::string cmd = std::string("SDL_AUDIODRIVER=dummy ") + SLOTGAME_EXE + " --headless --data-dir " +
                          dir_ + "data --script " + dir_ + "script.txt 2>" + dir_ + "err.txt";
        int status = std::system(cmd.c_str());
        engine::FileUtils::readFile(dir_ + "err.txt", err);
        // A status that is not a normal exit carries no exit code, so it is reported as -1.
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
