/*
 * Starts the server as a child process and learns its port by polling the log file that the
 * child's output goes to. The constructor returns once the port is known or the wait has run out,
 * and a failed start shows only as running() being false, so callers check that first. The
 * destructor ends the child before it deletes the folder the child works in.
 */
#include "support/ReferenceServer.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

namespace testsupport {

ReferenceServer::ReferenceServer(const std::string& executable, const std::string& extraArgs) {
    char pattern[] = "/tmp/refserver-XXXXXX";
    // mkdtemp fills in the pattern in place. On failure dir_ stays empty, which keeps the
    // destructor from deleting anything.
    if (!mkdtemp(pattern)) return;
    dir_ = pattern;
    std::string fixtures = std::string(SLOT_SOURCE_DIR) + "/tests/server/fixtures";
    std::vector<std::string> args = {executable,
                                     "--listen",
                                     "127.0.0.1",
                                     "--port",
                                     "0",
                                     "--db",
                                     dir_ + "/game.db",
                                     "--content",
                                     fixtures + "/content",
                                     "--package",
                                     fixtures + "/package",
                                     "--hash-strength",
                                     "minimum"};
    // Split at whitespace only; quotes have no meaning, so an argument cannot contain a space.
    std::istringstream extra(extraArgs);
    for (std::string word; extra >> word;) args.push_back(word);

    // The child logs to a file in its folder; the port is read from its first line.
    std::string logPath = dir_ + "/server.log";
    pid_ = ::fork();
    if (pid_ == 0) {
        FILE* log = std::fopen(logPath.c_str(), "w");
        if (log) {
            ::dup2(fileno(log), STDOUT_FILENO);
            ::dup2(fileno(log), STDERR_FILENO);
        }
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    const std::string marker = "listening on http://127.0.0.1:";
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (port_ == 0 && std::chrono::steady_clock::now() < deadline) {
        std::ifstream in(logPath);
        std::stringstream text;
        text << in.rdbuf();
        std::string seen = text.str();
        size_t at = seen.find(marker);
        if (at != std::string::npos) {
            size_t begin = at + marker.size();
            size_t stop = seen.find_first_not_of("0123456789", begin);
            // The port counts only once a character follows its digits. The log may be read half
            // written: "...:543" could be the start of 54321, so it is read again on the next
            // round.
            if (stop != std::string::npos) port_ = std::atoi(seen.substr(begin, stop - begin).c_str());
        }
        if (port_ == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

ReferenceServer::~ReferenceServer() {
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        int status = 0;
        // Up to 200 polls of 10 ms give the server about two seconds to shut down by itself.
        for (int i = 0; i < 200 && ::waitpid(pid_, &status, WNOHANG) == 0; ++i) ::usleep(10000);
        // Zero means still running. If the loop has already reaped the child, this call returns -1
        // and the kill is skipped.
        if (::waitpid(pid_, &status, WNOHANG) == 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
        }
    }
    if (!dir_.empty()) {
        std::string cmd = "rm -rf '" + dir_ + "'";
        (void)std::system(cmd.c_str());
    }
}

}  // namespace testsupport
