/*
 * Checks the engine's log through its two outputs, a file on disk and standard error, plus its
 * masking of secrets. The fixture gives the tests a directory and two helpers: one runs a piece of
 * code while standard error goes to a file and returns the text, the other reads a log file back.
 * The log is reached through static calls, so an open file, console level or sink outlives the
 * test that set it and has to be put back.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

using namespace engine;

namespace {

class LogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's files.
        dir_ = testing::TempDir() + "log-test-" + std::to_string(::getpid()) + "/";
        FileUtils::createDirectory(dir_);
        // Both names go, since lines left in either file would upset the line counts and the
        // rotation checks.
        std::remove((dir_ + "game.log").c_str());
        std::remove((dir_ + "game.log.1").c_str());
    }
    void TearDown() override {
        Log::closeFile();
        Log::setConsoleLevel(LogLevel::Info);
    }
    // What standard error received while `body` ran.
    template <class F>
    std::string console(F body) {
        // The capture swaps file descriptor 2 itself, so it catches whatever is written there,
        // through stdio or not.
        std::string path = dir_ + "stderr.txt";
        // Text buffered before the swap has to reach the real standard error, or it would show up
        // in the capture.
        std::fflush(stderr);
        int saved = ::dup(2);
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, 2);
        ::close(fd);
        body();
        // This flush must come before descriptor 2 is restored, or buffered output of `body` would
        // miss the file.
        std::fflush(stderr);
        ::dup2(saved, 2);
        ::close(saved);
        std::string text;
        FileUtils::readFile(path, text);
        return text;
    }
    std::string read(const std::string& name) {
        std::string text;
        FileUtils::readFile(dir_ + name, text);
        return text;
    }
    std::string dir_;
};

void oneOfEach() {
    log("spin %d", 1);
    logInfo("signed in");
    logWarning("cannot read %s", "a.png");
    logError("no surface");
}

}  // namespace

TEST_F(LogTest, ConsoleShowsItsLevelUpAndTheFileEverything) {
    ASSERT_TRUE(Log::openFile(dir_ + "game.log"));
    std::string quiet = console(oneOfEach);
    // The debug line is missing at the Info level. Info text has no prefix on the console, while
    // warnings and errors have one.
    EXPECT_EQ(quiet, "signed in\nwarning: cannot read a.png\nerror: no surface\n");
    Log::setConsoleLevel(LogLevel::Debug);
    std::string verbose = console(oneOfEach);
    EXPECT_EQ(verbose, "spin 1\n" + quiet);
    Log::closeFile();

    std::string file = read("game.log");
    std::vector<std::string> lines;
    // Splits at newlines. Text after the last newline would not become an entry, so a line counts
    // only once it is complete.
    for (size_t at = 0, end; (end = file.find('\n', at)) != std::string::npos; at = end + 1)
        lines.push_back(file.substr(at, end - at));
    // Two runs of four messages make eight lines: the file also got the first run's debug line,
    // which the console held back.
    ASSERT_EQ(lines.size(), 8u) << file;
    // "YYYY-MM-DD HH:MM:SS.mmm L text"
    EXPECT_EQ(lines[0].substr(23), " D spin 1");
    EXPECT_EQ(lines[1].substr(23), " I signed in");
    EXPECT_EQ(lines[2].substr(23), " W cannot read a.png");
    EXPECT_EQ(lines[3].substr(23), " E no surface");
    // The stamp takes 23 characters: the year fills 0 to 3 with a dash at 4, the dot is at 19, the
    // milliseconds fill 20 to 22, and the level follows.
    EXPECT_EQ(lines[0][4], '-');
    EXPECT_EQ(lines[0][19], '.');
    struct stat st {};
    ASSERT_EQ(::stat((dir_ + "game.log").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(LogTest, TheFileRotatesAtItsCap) {
    ASSERT_TRUE(Log::openFile(dir_ + "game.log", 1000));
    // A line takes 23 characters of stamp, 3 for " D ", 4 for the number and its space, 70 of
    // filler and a newline: 101 bytes. Nine lines make 909 bytes and a tenth would pass 1000,
    // hence the bound of more than 900 below.
    std::string filler(70, 'x');
    console([&] {
        for (int i = 0; i < 100; ++i) log("%03d %s", i, filler.c_str());
    });
    std::string now = read("game.log"), older = read("game.log.1");
    EXPECT_LE(now.size(), 1000u);
    EXPECT_LE(older.size(), 1000u);
    EXPECT_GT(older.size(), 900u);
    EXPECT_NE(now.find("099 x"), std::string::npos);
    // The lines in the older file come right before the new file's first.
    size_t last = older.rfind(" D ");
    // The filler holds no " D ", so the last match is the level mark of the last line, and the
    // three digits after it are the message number.
    int olderLast = std::stoi(older.substr(last + 3, 3));
    int nowFirst = std::stoi(now.substr(now.find(" D ") + 3, 3));
    EXPECT_EQ(olderLast + 1, nowFirst);
    // A restart with a full file starts a new one too.
    Log::closeFile();
    // The cap equals the file's present size, so a file exactly at its cap already counts as full
    // when it is opened.
    ASSERT_TRUE(Log::openFile(dir_ + "game.log", now.size()));
    EXPECT_EQ(read("game.log"), "");
    EXPECT_EQ(read("game.log.1"), now);
}

TEST_F(LogTest, RefusesALinkAndTightensAWideFile) {
    std::string target = dir_ + "elsewhere.txt";
    {
        std::FILE* f = std::fopen(target.c_str(), "w");
        std::fclose(f);
    }
    ASSERT_EQ(::symlink(target.c_str(), (dir_ + "game.log").c_str()), 0);
    std::string said = console([&] { EXPECT_FALSE(Log::openFile(dir_ + "game.log")); });
    EXPECT_NE(said.find("warning: log: not writing"), std::string::npos) << said;
    console([] { log("to nowhere"); });
    EXPECT_EQ(read("elsewhere.txt"), "");

    ::unlink((dir_ + "game.log").c_str());
    // The mode given to open is narrowed by the umask, so fchmod sets 0644 exactly.
    int fd = ::open((dir_ + "game.log").c_str(), O_WRONLY | O_CREAT, 0644);
    ::fchmod(fd, 0644);
    ::close(fd);
    ASSERT_TRUE(Log::openFile(dir_ + "game.log"));
    struct stat st {};
    ASSERT_EQ(::stat((dir_ + "game.log").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(LogRedactTest, PasswordsAndCookiesNeverLeave) {
    struct Case {
        const char* line;
        const char* shown;
    };
    // A password value ends at `&`, a space or its closing quote, and an escaped quote does not
    // end it. A cookie is masked to the end of the line. The words alone, with no value after
    // them, leave the line as it was.
    for (const Case& c : std::vector<Case>{
             {"username=ann&password=s3cret&x=1", "username=ann&password=***&x=1"},
             {R"({"username":"ann","password":"s3 \"cret"})", R"({"username":"ann","password":"***"})"},
             {R"("user_password" : "abc", "n": 1)", R"("user_password" : "***", "n": 1)"},
             {"Cookie: PHPSESSID=abc; token=def", "Cookie: ***"},
             {"set-cookie=abc; path=/", "set-cookie=***"},
             {"Password: hunter2 given", "Password: *** given"},
             {"SecretStore: \"UserPassword\" not saved", "SecretStore: \"UserPassword\" not saved"},
             {"HttpClient: cannot create the cookie file /d/user.cookie",
              "HttpClient: cannot create the cookie file /d/user.cookie"},
             {"spin 3 done", "spin 3 done"},
             {"password=", "password=***"},
         }) {
        EXPECT_EQ(Log::redact(c.line), c.shown) << c.line;
    }
    std::vector<std::string> seen;
    Log::setSink([&](const std::string& line) { seen.push_back(line); });
    log("login body: password=%s", "hunter2");
    // The sink refers to the local `seen`, so it has to be taken out before the test returns.
    Log::resetSink();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], "login body: password=***");
}
