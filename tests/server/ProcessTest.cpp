/*
 * Runs the real slot-server binary as a child process and checks what an in-process server cannot
 * show: the start on a free port, the exit status after a signal, and what is left on disk after a
 * kill. ServerProcess starts the binary, reads its output until the line with the port, and ends
 * it through stop() or the destructor. The tests talk to it over HTTP and restart it on the same
 * database file.
 */
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

// slot-server as the README starts it: a child process on an ephemeral port.
class ServerProcess {
  public:
    explicit ServerProcess(const std::string& db) {
        int out[2];
        // On failure the port stays 0, which is what the tests check before they send anything.
        if (pipe(out) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            // The child's standard output goes into the pipe, since the port chosen for "--port 0"
            // is known only from what it prints.
            dup2(out[1], 1);
            close(out[0]);
            std::string binary = std::string(SLOT_BINARY_DIR) + "/server/slot-server";
            std::string content = std::string(SLOT_SOURCE_DIR) + "/tests/server/fixtures/content";
            std::string package = std::string(SLOT_SOURCE_DIR) + "/tests/server/fixtures/package";
            execl(binary.c_str(), binary.c_str(), "--listen", "127.0.0.1", "--port", "0", "--db", db.c_str(),
                  "--content", content.c_str(), "--package", package.c_str(), "--hash-strength", "minimum", "--odds-spins", "262144",
                  static_cast<char*>(nullptr));
            // Reached only if execl fails. _exit ends the copied process without running the test
            // program's exit handlers or flushing its buffers a second time.
            _exit(127);
        }
        // The parent has to give up its writing end, or fgets would never see the end of the
        // output when the child dies before it is ready.
        close(out[1]);
        output_ = fdopen(out[0], "r");
        char line[256];
        while (output_ && std::fgets(line, sizeof line, output_)) {
            std::string text = line;
            const std::string ready = "listening on http://127.0.0.1:";
            if (text.compare(0, ready.size(), ready) == 0) {
                port_ = std::stoi(text.substr(ready.size()));
                break;
            }
        }
    }
    ~ServerProcess() {
        // After a wait the process number may belong to another process, so a child that stop()
        // has already collected must not be signalled again.
        if (pid_ > 0 && !reaped_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (output_) fclose(output_);
    }
    int port() const { return port_; }
    // Sends `sig` and returns the exit status (or 128 + signal).
    int stop(int sig) {
        kill(pid_, sig);
        int status = 0;
        waitpid(pid_, &status, 0);
        reaped_ = true;
        // A child killed by SIGKILL, signal 9, gives 137, as a shell would report it.
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

  private:
    pid_t pid_ = -1;
    int port_ = 0;
    bool reaped_ = false;
    // Kept open after the port is read, so that later output of the child does not hit a closed
    // pipe.
    FILE* output_ = nullptr;
};

namespace {
httplib::Result post(int port, const std::string& path, const std::string& body,
                     const std::string& cookie = "") {
    httplib::Client client("127.0.0.1", port);
    httplib::Headers headers;
    if (!cookie.empty()) headers.emplace("Cookie", cookie);
    return client.Post(("/kestrel/SlotMachine/" + path).c_str(), headers, body,
                       "application/x-www-form-urlencoded");
}

std::string money(const std::string& body) {
    size_t at = body.find("\"user_totalMoney\":\"");
    // 19 is the length of the searched text, so the value starts there and runs to the next quote.
    // An empty result means that the field was not found.
    return at == std::string::npos ? "" : body.substr(at + 19, body.find('"', at + 19) - at - 19);
}
}  // namespace

TEST(ServerProcess, StartsOnAFreePortAndStopsCleanlyOnSigterm) {
    char pattern[] = "/tmp/slot-server-proc-XXXXXX";
    std::string dir = mkdtemp(pattern);
    {
        // The block ends the process before the directory is looked at and removed.
        ServerProcess server(dir + "/game.db");
        ASSERT_GT(server.port(), 0);
        auto r = post(server.port(), "verfyversion.php", "AppID=AndroidMarigold&curversion=1.0");
        ASSERT_TRUE(r);
        EXPECT_EQ(r->body, "1");
        EXPECT_EQ(server.stop(SIGTERM), 0);
    }
    EXPECT_TRUE(std::filesystem::exists(dir + "/game.db"));
    std::filesystem::remove_all(dir);
}

TEST(ServerProcess, AnAcknowledgedSpinSurvivesSigkill) {
    char pattern[] = "/tmp/slot-server-proc-XXXXXX";
    std::string dir = mkdtemp(pattern);
    std::string cookie, after;
    {
        ServerProcess server(dir + "/game.db");
        ASSERT_GT(server.port(), 0);
        auto reg = post(server.port(), "register.php",
                        "&DeviceID=dev&username=alice&password=secret_1&userType=RealUser&localcountry=DE");
        ASSERT_TRUE(reg);
        std::string set = reg->get_header_value("Set-Cookie");
        // Only the name and value go back to the server; the attributes after the first ";" are
        // meant for the client.
        cookie = set.substr(0, set.find(';'));
        for (int i = 0; i < 20; ++i) {
            auto r =
                post(server.port(), "gameprocess_.php",
                     "winChip=0.000000&spendChip=9.000000&timesType=0&bonusNum=0&scatterNum=0&lineNum=9&"
                     "bets=1.000000&mapLevel=1&winMultipleTimes=0",
                     cookie);
            ASSERT_TRUE(r);
            after = money(r->body);
        }
        // 10000 - 180 = 9820, as acknowledged in the last reply. This is the figure that must
        // survive.
        EXPECT_EQ(after, std::to_string(10000 - 20 * 9));
        // SIGKILL cannot be caught, so the server gets no chance to write anything on its way out.
        EXPECT_EQ(server.stop(SIGKILL), 128 + SIGKILL);
    }
    ServerProcess again(dir + "/game.db");
    ASSERT_GT(again.port(), 0);
    // The cookie comes from the killed process, so the session must be in the database as well. An
    // empty update changes nothing and returns the record.
    auto r = post(again.port(), "updateuserinfo_.php", "", cookie);
    ASSERT_TRUE(r);
    EXPECT_EQ(money(r->body), after);
    std::filesystem::remove_all(dir);
}
