/*
 * Starts the built program as a child process under a command script, waits for it to end, then
 * judges it by its exit status, the scene dumps it wrote and the settings file it left. Test and
 * program exchange nothing but files, so the dumps are read after the wait. Script, dumps and data
 * folder share one temporary directory named after the process id and emptied before the run.
 */
#include <gtest/gtest.h>
#include <json/json.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/Dictionary.h"
#include "engine/base/Plist.h"

// The game program itself, headless, with no server to reach: it shows the
// logo and stays there, stores "NetWork Fail", and the back key's dialog ends it.

extern char** environ;

namespace fs = std::filesystem;

namespace {

// Yields the child's exit code, or -1 both when it cannot be started and when a signal ends it.
// The first argument must be a path, since posix_spawn does not search PATH.
int runProgram(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    // The pointers borrow from `args`, which outlives the child's start; the cast is there because
    // the argv type is not const.
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A dump that is missing leaves the value null, which childOfClass then reports as a missing
// layer.
Json::Value readJson(const fs::path& path) {
    std::ifstream in(path);
    Json::Value root;
    Json::CharReaderBuilder builder;
    std::string errors;
    Json::parseFromStream(builder, in, &root, &errors);
    return root;
}

// Looks at direct children and goes no deeper; the first match wins.
const Json::Value* childOfClass(const Json::Value& node, const std::string& cls) {
    for (const Json::Value& child : node["children"]) {
        if (child["class"].asString() == cls) return &child;
    }
    return nullptr;
}

// Each comparison adds 0 or 1. A child without a tag reads as 0, so counting tag 0 would include
// it.
int countTag(const Json::Value& node, int tag) {
    int n = 0;
    for (const Json::Value& child : node["children"]) n += child["tag"].asInt() == tag;
    return n;
}

TEST(LogoProgram, StaysOnTheLogoWithoutServerAndQuitsFromTheExitDialog) {
    fs::path dir = fs::temp_directory_path() / ("logoprogram-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "logo.script") << "wait 3\n"
                                          "dump "
                                       << (dir / "logo.json").string()
                                       << "\n"
                                          "key back\n"
                                          "key back\n"
                                          "dump "
                                       << (dir / "dialog.json").string()
                                       << "\n"
                                          "tap 184 145.5\n"
                                          "wait 1\n"
                                          "dump "
                                       << (dir / "after.json").string() << "\n";

    int rc = runProgram({SLOTGAME_EXE, "--headless", "--data-dir", (dir / "data").string(),
                         "--server-url", "http://127.0.0.1:9", "--script", (dir / "logo.script").string()});
    EXPECT_EQ(rc, 0);

    Json::Value logo = readJson(dir / "logo.json");
    const Json::Value* layer = childOfClass(logo, "LogoScene");
    ASSERT_NE(layer, nullptr) << logo.toStyledString();
    EXPECT_EQ(countTag(*layer, 1), 1);
    EXPECT_EQ(countTag(*layer, 2), 1);

    Json::Value dialog = readJson(dir / "dialog.json");
    layer = childOfClass(dialog, "LogoScene");
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(countTag(*layer, 999999), 1) << "two back keys, one dialog";

    EXPECT_FALSE(fs::exists(dir / "after.json")) << "OK ended the program before the next command";

    engine::RefPtr<engine::Dictionary> settings =
        engine::Plist::readDictionary((dir / "data/UserDefault.plist").string());
    ASSERT_TRUE(settings);
    EXPECT_TRUE(settings->boolForKey("NetWork Fail"));
    EXPECT_EQ(settings->textForKey("ServerBaseURL"), "http://127.0.0.1:9");
    fs::remove_all(dir);
}

}  // namespace
