// The sign-in as people and scripts meet it: the program itself, run three
// times against the reference server, tapping and typing headless.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/base/FileUtils.h"
#include "support/GameProcess.h"
#include "support/ReferenceServer.h"

namespace {

const std::string kSelect = "**/LoginScene/Sprite#2/Menu#1/MenuItemImage#";
const std::string kPanel = "**/LoginScene/Sprite#2/";

// Waits for the select buttons and for the version check to answer.
std::string untilChoosing() {
    return "wait-for " + kSelect + "3 10\nsync\n";
}

std::string settingsOf(const testsupport::GameProcess& run) {
    std::string text;
    engine::FileUtils::readFile(run.dataDir() + "/UserDefault.plist", text, 1 << 20);
    return text;
}

}  // namespace

TEST(SignInScript, GuestThenAutomaticLoginThenAnAccountTypedIntoTheForm) {
    const std::string dir = testing::TempDir() + "signin-" + std::to_string(::getpid());
    // Process ids come round again: an earlier run's folder would hand its saved
    // login and dumps to this one.
    std::filesystem::remove_all(dir);
    engine::FileUtils::createDirectory(dir);
    // The key of the protected password stays in this test's folder.
    ::setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    const std::string build = SLOT_BINARY_DIR;
    testsupport::ReferenceServer server(
        SLOT_SERVER_EXE, "--content " + build + "/content/server --package " + build + "/content/package");
    ASSERT_TRUE(server.running());

    testsupport::GameProcess guest(SLOTGAME_EXE, dir + "/guest");
    ASSERT_TRUE(guest.start(server.url(),
                            untilChoosing() + "tap " + kSelect + "3\nwait-for **/MainScene 30\nquit\n"));
    ASSERT_EQ(guest.wait(), 0) << guest.errors();
    // The next start reaches the lobby without a tap.
    ASSERT_TRUE(guest.start(server.url(), "wait-for **/MainScene 30\nquit\n"));
    ASSERT_EQ(guest.wait(), 0) << guest.errors();

    testsupport::GameProcess account(SLOTGAME_EXE, dir + "/account");
    const std::string typing = untilChoosing() + "tap " + kSelect + "1\nwait-for " + kPanel +
                               "TextField#7002\n"
                               "tap " +
                               kPanel + "TextField\ntype ann_script\nkey enter\ntap " + kPanel +
                               "TextField#7001\ntype pw_script1\nkey enter\ntap " + kPanel +
                               "TextField#7002\ntype pw_script1\nkey enter\ntap " + kPanel +
                               "Menu#2/MenuItemImage#2\nwait-for **/MainScene 30\nquit\n";
    ASSERT_TRUE(account.start(server.url(), typing));
    ASSERT_EQ(account.wait(), 0) << account.errors();
    const std::string settings = settingsOf(account);
    EXPECT_NE(settings.find("ann_script"), std::string::npos);
    EXPECT_EQ(settings.find("pw_script1"), std::string::npos) << "the password is never stored in the clear";
    // And it signs in with that account by itself next time.
    ASSERT_TRUE(account.start(server.url(), "wait-for **/MainScene 30\nquit\n"));
    ASSERT_EQ(account.wait(), 0) << account.errors();
    ::unsetenv("XDG_CONFIG_HOME");
}
