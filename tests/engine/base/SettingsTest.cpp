/*
 * Checks that settings kept in memory reach their file on flush and come back from it. The
 * settings object is shared by the whole process, so a test builds a harness first, and points the
 * object at the file again whenever it wants values from disk and not from memory. Further tests
 * stop a write halfway and damage the file, to pin down what a later read may return.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/base/Dictionary.h"
#include "engine/base/FileUtils.h"
#include "engine/base/UserDefault.h"
#include "support/Harness.h"

using namespace engine;

namespace {

std::string slurp(const std::string& path) {
    std::string s;
    FileUtils::readFile(path, s);
    return s;
}

// Drops what is in memory so the next read comes from the file.
void reload(const std::string& path) {
    UserDefault::shared().setFilePath(path);
}

}  // namespace

TEST(Settings, ValuesSurviveAFlushAndMissingKeysGiveTheDefault) {
    harness::Harness h;
    UserDefault& s = UserDefault::shared();
    s.setBoolForKey("musicflag", true);
    s.setIntegerForKey("user_level", 12);
    s.setFloatForKey("volume", 0.75f);
    // The ampersand, equals sign, angle brackets and space have to come back unchanged, although
    // some of them have a meaning in XML.
    s.setStringForKey("PostType", "a&b=c <x>");
    EXPECT_FALSE(h.flushedSettings()) << "nothing on disk before the flush";
    ASSERT_TRUE(s.flush());
    ASSERT_TRUE(h.flushedSettings());
    EXPECT_EQ(h.flushedSettings()->intForKey("user_level"), 12);
    reload(h.settingsPath());
    EXPECT_TRUE(s.getBoolForKey("musicflag"));
    EXPECT_EQ(s.getIntegerForKey("user_level"), 12);
    EXPECT_FLOAT_EQ(s.getFloatForKey("volume"), 0.75f);
    EXPECT_EQ(s.getStringForKey("PostType"), "a&b=c <x>");
    EXPECT_EQ(s.getIntegerForKey("absent", 7), 7);
    EXPECT_EQ(s.getStringForKey("absent", "x"), "x");
    EXPECT_TRUE(s.getBoolForKey("absent", true));
    s.removeKey("user_level");
    // Removing a key changes memory; the flush carries the removal to the file, which the reload
    // then reads.
    ASSERT_TRUE(s.flush());
    reload(h.settingsPath());
    EXPECT_FALSE(s.hasKey("user_level"));
}

TEST(Settings, CrashBetweenWriteAndRenameLeavesTheOldFileWhole) {
    harness::Harness h;
    UserDefault& s = UserDefault::shared();
    s.setStringForKey("user_name", "before");
    ASSERT_TRUE(s.flush());
    const std::string original = slurp(h.settingsPath());

    // The child works on its own copy of memory, so the hook and the value "after" never reach the
    // parent's settings.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The new file is written and flushed; the process dies before the rename.
        FileUtils::setBeforeRenameHook([](const std::string&) { _exit(42); });
        s.setStringForKey("user_name", "after");
        s.flush();
        // Reached only if the flush came back without running the hook. Status 1 then fails the
        // parent's check for 42.
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 42) << "the child must have stopped inside the write";

    bool leftover = false;
    for (const auto& entry : std::filesystem::directory_iterator(h.dataDir())) {
        // A match at position 0 makes this a test for a prefix, so whatever follows "tmp" in the
        // name does not matter.
        if (entry.path().filename().string().rfind("UserDefault.plist.tmp", 0) == 0) leftover = true;
    }
    EXPECT_TRUE(leftover) << "the crash left its temporary file behind";
    EXPECT_EQ(slurp(h.settingsPath()), original);
    // The parent's memory still says "before", so without the reload the next check would prove
    // nothing about the file.
    reload(h.settingsPath());
    EXPECT_EQ(s.getStringForKey("user_name"), "before");
}

TEST(Settings, DamagedFilesReadAsDefaultsWithALogLine) {
    harness::Harness h;
    UserDefault& s = UserDefault::shared();
    s.setIntegerForKey("user_coins", 500);
    ASSERT_TRUE(s.flush());
    const std::string good = slurp(h.settingsPath());
    // The last case is 33 MiB, 34,603,008 bytes, of a character that opens a tag and never closes
    // it.
    const std::string cases[] = {"", "garbage", good.substr(0, good.size() / 2), std::string(33u << 20, '<')};
    for (const std::string& bytes : cases) {
        ASSERT_TRUE(FileUtils::writeFileAtomically(h.settingsPath(), bytes));
        // Clearing the log makes each case produce its own line; otherwise the first case's line
        // would satisfy the later ones.
        h.clearLog();
        reload(h.settingsPath());
        // The fallback of -1 differs from the stored 500 and from zero, so it shows that the
        // default was really used.
        EXPECT_EQ(s.getIntegerForKey("user_coins", -1), -1) << bytes.size() << " bytes";
        EXPECT_TRUE(h.logContains("UserDefault.plist")) << bytes.size() << " bytes";
    }
    // Writing again after damage replaces the file with a sound one.
    s.setIntegerForKey("user_coins", 9);
    ASSERT_TRUE(s.flush());
    reload(h.settingsPath());
    EXPECT_EQ(s.getIntegerForKey("user_coins"), 9);
}
