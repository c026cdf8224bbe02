/*
 * Runs a real server inside the test process and checks how it behaves at the connection level:
 * size limits, malformed input, log contents, the database across restarts, timeouts, connection
 * caps and shutdown. Ordinary requests go through the harness. Where the exact bytes, the timing
 * or the source address matter, a test opens a raw socket with connectFrom and watches it with
 * readAll or closedWithin. Each test builds its own harness, so no accounts or limits carry over
 * from one test to the next.
 */
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>


#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include "tests/server/ServerTestHarness.h"

TEST(Transport, BodiesOverTheLimitAreRefused) {
    ServerTestHarness h;
    std::string token = h.registerAccount("alice", "secret_1");
    // The prefix is 21 characters, so this body is 21 + 65496 = 65517 bytes, 19 short of 64 KiB.
    // The one below is 21 + 65537 = 65558, just past it.
    std::string near = "user_signature=x&pad=" + std::string(64 * 1024 - 40, 'a');
    EXPECT_EQ(h.post("updateuserinfo_.php", near, token).result(), "2");
    std::string over = "user_signature=x&pad=" + std::string(64 * 1024 + 1, 'a');
    auto r = h.post("updateuserinfo_.php", over, token);
    EXPECT_EQ(r.status, 413);
    // result() is empty unless the reply is a JSON object with that field, so the refusal carries
    // no answer from the request's own handler.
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
    // Broken escapes, empty pairs, bytes that are not UTF-8, an integer too long for 64 bits and a
    // double close to the largest one. Each goes to every path above, so a parser that throws
    // shows up as a status other than 200.
    const std::string bodies[] = {"%%%&&&===", "a=%ZZ&b=%", std::string(300, '&'), "\x01\x02\xff=\xfe",
                                  "lineNum=99999999999999999999999&bets=1e308&spendChip=-0"};
    for (const char* path : paths) {
        for (const std::string& body : bodies) {
            auto r = h.post(path, body, token);
            EXPECT_EQ(r.status, 200) << path;
            EXPECT_FALSE(r.body.empty()) << path;
        }
    }
    // The session must have outlived all of those bodies: an empty update with the same token
    // still gets the normal answer.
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
    // %0A decodes to a newline. If the path were logged decoded and unescaped, this request would
    // put a second, forged line in the log; the newline check below looks for that.
    h.get("/kestrel/SlotMachine/x%0AGET%20/forged%20200");
    auto lines = h.logLines();
    // With no lines the loop below would check nothing and pass, so an empty log is a failure.
    // sawLogin likewise proves that the sign-ins were logged at all.
    ASSERT_FALSE(lines.empty());
    bool sawLogin = false;
    for (const std::string& line : lines) {
        for (const char* secret : {"Secret_pw1", "Wrong_pw2", "Fresh_pw3"})
            EXPECT_EQ(line.find(secret), std::string::npos);
        EXPECT_EQ(line.find(token), std::string::npos);
        // The first 16 characters are searched for as well, so a token that is shortened before
        // logging is still caught.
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
        EXPECT_EQ(h.server().context().withDatabase([](slotserver::Database& db) { return db.version(); }),
                  slotserver::Database::schemaVersion);
    }
    char pattern[] = "/tmp/slot-server-db-XXXXXX";
    // mkdtemp writes the chosen name over the X's, which is why the pattern is a writable array
    // and not a string literal.
    std::string keep = mkdtemp(pattern);
    ServerTestHarness owner;  // keeps a PostgreSQL database across both servers
    std::string db = owner.freshDatabase(keep);
    {
        ServerTestHarness first([&](slotserver::ServerConfig& c) { c.dbPath = db; });
        first.registerAccount("alice", "secret_1");
        // Only the server's user reads the hashes and balances (a SQLite file; a
        // PostgreSQL server keeps its own folder to itself).
        for (const std::string& file : {db, db + "-wal"}) {
            // With PostgreSQL, db is a URL and not a path, so there is no file to stat.
            if (!ServerTestHarness::postgresUrl().empty()) break;
            struct stat st {};
            ASSERT_EQ(stat(file.c_str(), &st), 0) << file;
            // The mask drops the file type bits and leaves the permissions. The check runs while
            // the first server is still open because SQLite normally removes the -wal file when
            // the last connection closes.
            EXPECT_EQ(st.st_mode & 0777, 0600u) << file;
        }
    }
    {
        ServerTestHarness second([&](slotserver::ServerConfig& c) { c.dbPath = db; });
        // A different server object opens the same database, so the sign-in succeeds only if the
        // account was stored there and not just held in memory.
        EXPECT_EQ(second.post("login.php", "username=alice&password=secret_1").result(), "4");
    }
    std::filesystem::remove_all(keep);
}

namespace {
// A raw connection from `from` (any 127.x address) to the test server.
int connectFrom(int port, const char* from = "127.0.0.1") {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    inet_pton(AF_INET, from, &local.sin_addr);
    // The local port stays zero, so the kernel picks one; only the source address is fixed. That
    // lets one test appear to the server as several peers. The caller must close the returned
    // descriptor, and gets -1 if either bind or connect fails.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
        ::close(fd);
        return -1;
    }
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Everything the server sends until it closes or `seconds` pass.
std::string readAll(int fd, double seconds) {
    std::string out;
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
        pollfd p{fd, POLLIN, 0};
        // Waiting in 50 ms slices brings the loop back to its deadline check even when the server
        // sends nothing. On a connection that stays open, the call therefore lasts the full time.
        if (::poll(&p, 1, 50) <= 0) continue;
        char buf[4096];
        ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) break;
        out.append(buf, static_cast<size_t>(n));
    }
    return out;
}

// Reads and discards whatever arrives, and returns true on an orderly close or a socket error. For
// a descriptor of -1 poll reports nothing, so the answer is false after the full wait.
bool closedWithin(int fd, double seconds) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        char buf[256];
        if (::recv(fd, buf, sizeof buf, 0) <= 0) return true;
    }
    return false;
}
}  // namespace

TEST(Transport, HeaderFloodsAndForeignBodiesAreRefusedWithNothingLeaked) {
    ServerTestHarness h;
    struct Case {
        std::string request;
        const char* status;
    } cases[] = {
        {"GET /kestrel/SlotMachine/gameactivity.php HTTP/1.1\r\nHost: x\r\n" + [] {
             std::string many;
             // 101 small headers besides Host test the limit on their number, while the next case
             // tests size with a single header of 17000 characters.
             for (int i = 0; i < 101; ++i) many += "X-" + std::to_string(i) + ": 1\r\n";
             return many;
         }() + "\r\n",
         "431"},
        {"GET /kestrel/SlotMachine/gameactivity.php HTTP/1.1\r\nHost: x\r\nX-Big: " + std::string(17000, 'a') +
             "\r\n\r\n",
         "431"},
        {[] {
             const std::string body = "--b\r\nContent-Disposition: form-data; name=\"username\"\r\n\r\nx\r\n--b--\r\n";
             // Content-Length is computed from the body, so the request is complete and the
             // refusal can only concern its content type.
             return "POST /kestrel/SlotMachine/login.php HTTP/1.1\r\nHost: x\r\nConnection: close\r\nContent-Type: multipart/form-data; "
                    "boundary=b\r\nContent-Length: " +
                    std::to_string(body.size()) + "\r\n\r\n" + body;
         }(),
         "415"},
        {"BREW / HTTP/1.1\r\nConnection: close\r\n\r\n", "405"},
        {"GET /kestrel/%zz HTTP/1.1\r\n\r\n", "400"},
    };
    for (const Case& c : cases) {
        int fd = connectFrom(h.port());
        ASSERT_GE(fd, 0);
        ::send(fd, c.request.data(), c.request.size(), MSG_NOSIGNAL);
        std::string reply = readAll(fd, 3);
        ::close(fd);
        // "HTTP/1.1 " is 9 characters and the status 3, so the first 12 hold both. An empty reply
        // compares unequal and does not throw.
        EXPECT_EQ(reply.substr(0, 12), std::string("HTTP/1.1 ") + c.status) << reply.substr(0, 200);
        EXPECT_EQ(reply.find("what"), std::string::npos) << reply;
        // Leaving out the first letter matches both "Exception" and "exception".
        EXPECT_EQ(reply.find("xception"), std::string::npos) << reply;
    }
    EXPECT_EQ(h.post("verfyversion.php", "curversion=1").body, "1");
}

TEST(Transport, SlowIdleAndCrowdingConnectionsAreBounded) {
    ServerTestHarness h([](slotserver::ServerConfig& c) {
        c.idleSeconds = 1;
        c.requestSeconds = 2;
        c.connectionsPerPeer = 40;
        c.maxConnections = 64;
    });
    // A request dribbled a byte at a time is cut off at its deadline, however steady the dribble.
    int slow = connectFrom(h.port(), "127.0.0.2");
    ASSERT_GE(slow, 0);
    const std::string start = "POST /kestrel/SlotMachine/login.php HTTP/1.1\r\nHost: x\r\n";
    ::send(slow, start.data(), start.size(), MSG_NOSIGNAL);
    auto began = std::chrono::steady_clock::now();
    bool cut = false;
    while (!cut && std::chrono::steady_clock::now() - began < std::chrono::seconds(5)) {
        ::send(slow, "X", 1, MSG_NOSIGNAL);
        // This wait also paces the dribble: about one byte every 0.3 s, well inside the idle limit
        // of 1 s, so it is the 2 s request deadline that has to end the connection.
        cut = closedWithin(slow, 0.3);
    }
    EXPECT_TRUE(cut);
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::milliseconds(3500));
    ::close(slow);

    // A connection that never sends is closed after the idle time.
    int idle = connectFrom(h.port(), "127.0.0.2");
    EXPECT_TRUE(closedWithin(idle, 2.5));
    ::close(idle);

    // One address gets so many connections; the one over is closed at once.
    std::vector<int> crowd;
    for (int i = 0; i < 40; ++i) crowd.push_back(connectFrom(h.port(), "127.0.0.3"));
    int over = connectFrom(h.port(), "127.0.0.3");
    // Half a second is shorter than the idle limit of 1 s, so a close seen here comes from the cap
    // of 40 per peer and not from idling.
    EXPECT_TRUE(closedWithin(over, 0.5));
    ::close(over);
    // A full server closes the connection idle longest to let an honest request in.
    for (int i = 0; i < 30; ++i) crowd.push_back(connectFrom(h.port(), "127.0.0.4"));
    // By now 40 + 30 = 70 silent connections have been opened against a cap of 64, with neither
    // address above its own cap of 40.
    EXPECT_EQ(h.post("verfyversion.php", "curversion=1").body, "1");
    for (int fd : crowd) ::close(fd);
}

TEST(Transport, ASecondServerOnATakenPortDoesNotStart) {
    ServerTestHarness first;
    slotserver::ServerConfig config;
    config.port = first.port();
    // A database of its own leaves the port as the only thing the two servers compete for. open()
    // must succeed first, so that the failure is pinned on bind().
    config.dbPath = first.dir() + "/other.db";
    config.contentDir = std::string(SLOT_SOURCE_DIR) + "/tests/server/fixtures/content";
    config.packageDir = std::string(SLOT_SOURCE_DIR) + "/tests/server/fixtures/package";
    config.finish();
    slotserver::GameServer second(config);
    second.setLogSink([](const std::string&) {});
    std::string error;
    ASSERT_TRUE(second.open(error)) << error;
    EXPECT_EQ(second.bind(), -1);
    EXPECT_EQ(first.post("verfyversion.php", "curversion=1").body, "1");
}

TEST(Transport, StoppingAnswersWhatIsInFlightAndClosesWhatIsIdle) {
    ServerTestHarness h([](slotserver::ServerConfig& c) { c.stopGraceMs = 1500; });
    h.registerAccount("draining", "secret");
    // The next read of the clock, inside the sign-in below, takes 400 ms.
    std::atomic<bool> slow{false};
    auto clock = h.server().context().clock;
    h.server().context().clock = [&slow, clock] {
        // exchange clears the flag as it reads it, so exactly one clock read sleeps. The cleared
        // flag also tells the test that the sign-in has reached its handler.
        if (slow.exchange(false)) std::this_thread::sleep_for(std::chrono::milliseconds(400));
        return clock();
    };
    const std::string version =
        "POST /kestrel/SlotMachine/verfyversion.php HTTP/1.1\r\nHost: x\r\nContent-Type: "
        "application/x-www-form-urlencoded\r\nContent-Length: 12\r\n\r\ncurversion=1";
    int idle = connectFrom(h.port());  // never sends
    int kept = connectFrom(h.port());  // kept alive after one request, as a balancer keeps them
    int busy = connectFrom(h.port());
    ASSERT_GE(idle, 0);
    ASSERT_GE(kept, 0);
    ASSERT_GE(busy, 0);
    ::send(kept, version.data(), version.size(), MSG_NOSIGNAL);
    std::string first;
    // The connection stays open after the reply, so readAll cannot stop at a close. Short reads
    // are joined until the blank line and the body "1" have arrived, for about 5 s at most.
    for (int i = 0; i < 100 && first.find("\r\n\r\n1") == std::string::npos; ++i) first += readAll(kept, 0.05);
    ASSERT_NE(first.find("\r\n\r\n1"), std::string::npos) << first;
    ASSERT_EQ(first.find("Connection: close"), std::string::npos) << first;

    // Armed only after the first version request is answered, so that request cannot use up the
    // delay.
    slow = true;
    // A sign-in: its answer is made on a worker while the connection waits.
    const std::string body = "username=draining&password=secret";
    const std::string signIn =
        "POST /kestrel/SlotMachine/login.php HTTP/1.1\r\nHost: x\r\nContent-Type: "
        "application/x-www-form-urlencoded\r\nContent-Length: " +
        std::to_string(body.size()) + "\r\n\r\n" + body;
    ::send(busy, signIn.data(), signIn.size(), MSG_NOSIGNAL);
    for (int i = 0; i < 500 && slow.load(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_FALSE(slow.load()) << "the sign-in never read the clock";

    std::chrono::steady_clock::duration took{};
    // stop() blocks until the connections are drained, so it runs on its own thread while this one
    // goes on sending. took is read only after join, which makes the plain variable free of a
    // race.
    std::thread stopper([&] {
        const auto began = std::chrono::steady_clock::now();
        h.server().stop();
        took = std::chrono::steady_clock::now() - began;
    });
    // The kept-alive connection still carries a request, answered and closed.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ::send(kept, version.data(), version.size(), MSG_NOSIGNAL);
    const std::string second = readAll(kept, 2.0);
    stopper.join();
    EXPECT_EQ(second.rfind("HTTP/1.1 200", 0), 0u) << second;
    EXPECT_NE(second.find("Connection: close"), std::string::npos) << second;
    // The sign-in's reply was waited for, and the connection that never sent
    // closed when the grace ended, not at its idle deadline.
    const std::string reply = readAll(busy, 2.0);
    EXPECT_EQ(reply.rfind("HTTP/1.1 200", 0), 0u) << reply;
    EXPECT_NE(reply.find("Connection: close"), std::string::npos) << reply;
    EXPECT_NE(reply.find("\"result\":\"4\""), std::string::npos) << reply;
    EXPECT_TRUE(closedWithin(idle, 0.5));
    // The silent connection holds stop() for the 1500 ms grace; 100 ms of slack is allowed below
    // it. The sign-in alone would account for only about 400 ms.
    EXPECT_GT(took, std::chrono::milliseconds(1400));
    EXPECT_LT(took, std::chrono::milliseconds(4000));
    ::close(idle);
    ::close(kept);
    ::close(busy);
    // Nothing new is taken.
    int late = connectFrom(h.port());
    // Either the connection is refused outright or it is taken and closed. The sign is tested
    // first because closedWithin would return false for -1.
    EXPECT_TRUE(late < 0 || closedWithin(late, 0.5));
    if (late >= 0) ::close(late);
}
