#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>


#include <filesystem>

#include "tests/server/ServerTestHarness.h"

TEST(Transport, BodiesOverTheLimitAreRefused) {
    ServerTestHarness h;
    std::string token = h.registerAccount("alice", "secret_1");
    std::string near = "user_signature=x&pad=" + std::string(64 * 1024 - 40, 'a');
    EXPECT_EQ(h.post("updateuserinfo_.php", near, token).result(), "2");
    std::string over = "user_signature=x&pad=" + std::string(64 * 1024 + 1, 'a');
    auto r = h.post("updateuserinfo_.php", over, token);
    EXPECT_EQ(r.status, 413);
    EXPECT_EQ(r.result(), "");
}

TEST(Transport, MalformedBodiesGetTheRequestsErrorResultNeverAFiveHundred) {
    ServerTestHarness h;
    std::string token = h.registerAccount("alice", "secret_1");
    const char* paths[] = {"verfyversion.php",
                           "login.php",
                           "register.php",
                           "guestPinless.php",
                           "email/pwdfindback.php",
                           "pwdmodify.php",
                           "updateuserinfo_.php",
                           "gameprocess_.php",
                           "wheelrecord.php",
                           "messagemanager.php",
                           "activeUser.php",
                           "achievement.php",
                           "operatorlog_android.php?args=",
                           "messagelist.php",
                           "friendmanager.php",
                           "android.php"};
    const std::string bodies[] = {"%%%&&&===", "a=%ZZ&b=%", std::string(300, '&'), "\x01\x02\xff=\xfe",
                                  "lineNum=99999999999999999999999&bets=1e308&spendChip=-0"};
    for (const char* path : paths) {
        for (const std::string& body : bodies) {
            auto r = h.post(path, body, token);
            EXPECT_EQ(r.status, 200) << path;
            EXPECT_FALSE(r.body.empty()) << path;
        }
    }
    EXPECT_EQ(h.post("updateuserinfo_.php", "", token).result(), "2");
}

TEST(Transport, TheLogHoldsNoPasswordAndNoToken) {
    ServerTestHarness h;
    ServerTestHarness::Reply reply;
    std::string token = h.registerAccount("alice", "Secret_pw1", "device-1", &reply);
    h.post("login.php", "username=alice&password=Secret_pw1");
    h.post("login.php", "username=alice&password=Wrong_pw2");
    h.post("pwdmodify.php", "OldPassword=Secret_pw1&NewPassword=Fresh_pw3", token);
    h.post("gameprocess_.php", "winChip=1", token);
    h.get("/kestrel/SlotMachine/x%0AGET%20/forged%20200");
    auto lines = h.logLines();
    ASSERT_FALSE(lines.empty());
    bool sawLogin = false;
    for (const std::string& line : lines) {
        for (const char* secret : {"Secret_pw1", "Wrong_pw2", "Fresh_pw3"})
            EXPECT_EQ(line.find(secret), std::string::npos);
        EXPECT_EQ(line.find(token), std::string::npos);
        EXPECT_EQ(line.find(token.substr(0, 16)), std::string::npos);
        EXPECT_EQ(line.find('\n'), std::string::npos);
        if (line.find("/kestrel/SlotMachine/login.php") != std::string::npos &&
            line.find("result=") != std::string::npos)
            sawLogin = true;
    }
    EXPECT_TRUE(sawLogin);
}

TEST(Transport, TheDatabaseIsCreatedOnceAndKeptAcrossRestarts) {
    std::string dir;
    {
        ServerTestHarness h;
        dir = h.dir();
        EXPECT_EQ(h.server().context().db.version(), slotserver::Database::schemaVersion);
    }
    char pattern[] = "/tmp/slot-server-db-XXXXXX";
    std::string keep = mkdtemp(pattern);
    std::string db = keep + "/game.db";
    {
        ServerTestHarness first([&](slotserver::ServerConfig& c) { c.dbPath = db; });
        first.registerAccount("alice", "secret_1");
        // Only the server's user reads the hashes and balances.
        for (const std::string& file : {db, db + "-wal"}) {
            struct stat st {};
            ASSERT_EQ(stat(file.c_str(), &st), 0) << file;
            EXPECT_EQ(st.st_mode & 0777, 0600u) << file;
        }
    }
    {
        ServerTestHarness second([&](slotserver::ServerConfig& c) { c.dbPath = db; });
        EXPECT_EQ(second.post("login.php", "username=alice&password=secret_1").result(), "4");
    }
    std::filesystem::remove_all(keep);
}
