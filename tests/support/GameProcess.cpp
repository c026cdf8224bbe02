/*
 * Runs the game with fork and exec and follows it through pid_, which is above zero only while a
 * child has not been reaped. start() writes the script and sends the output to files, and wait()
 * polls for the end and clears pid_. After that the object can start again, overwriting the script
 * and output of the run before.
 */
#include "support/GameProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace testsupport {

GameProcess::GameProcess(std::string executable, std::string folder)
    : executable_(std::move(executable)), folder_(std::move(folder)) {
    ::mkdir(folder_.c_str(), 0700);
    ::mkdir(dataDir().c_str(), 0700);
}

GameProcess::~GameProcess() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
}

bool GameProcess::start(const std::string& serverUrl, const std::string& script,
                        const std::vector<std::string>& extraArgs) {
    // A second start would lose the pid of the first child, so wait() has to come in between.
    if (pid_ > 0) return false;
    const std::string scriptPath = folder_ + "/script.txt";
    // The temporary stream closes at the end of this statement, so the script is flushed before
    // the child exists.
    std::ofstream(scriptPath) << script;
    std::vector<std::string> args = {executable_, "--headless",   "--data-dir", dataDir(),
                                     "--server-url", serverUrl,    "--script",   scriptPath};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    const std::string out = folder_ + "/out.txt", err = folder_ + "/err.txt";
    pid_ = ::fork();
    if (pid_ < 0) return false;
    if (pid_ == 0) {
        int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (o >= 0) ::dup2(o, STDOUT_FILENO);
        if (e >= 0) ::dup2(e, STDERR_FILENO);
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);
        std::vector<char*> argv;
        // execv wants a null-terminated array of pointers; these point into args, which stays
        // alive until the exec.
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    return true;
}

int GameProcess::wait(std::chrono::seconds limit) {
    if (pid_ <= 0) return -1;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (true) {
        pid_t done = ::waitpid(pid_, &status, WNOHANG);
        if (done == pid_) break;
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            pid_ = -1;
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // The pid is reaped and may be reused by the system, so the destructor must not signal it.
    pid_ = -1;
    // Death by a signal also gives -1, like a timeout, while an executable that could not be run
    // gives 127.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string GameProcess::errors() const {
    std::ifstream in(folder_ + "/err.txt");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace testsupport
