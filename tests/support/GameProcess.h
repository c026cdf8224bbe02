#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace testsupport {

// One headless `slotgame` run as a child process with its own data directory
// (its settings, cookie, device id and downloads), so that several players of
// one server can play on one machine at the same time. Standard output and
// error go to files in the run's folder; the destructor stops a run that is
// still going.
class GameProcess {
  public:
    // `executable` is the slotgame binary; `folder` is created and holds
    // "data/" (the data directory), the script and the output files.
    GameProcess(std::string executable, std::string folder);
    ~GameProcess();
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    // Starts `slotgame --headless --data-dir <folder>/data --server-url URL
    // --script <folder>/script.txt` followed by `extraArgs`.
    bool start(const std::string& serverUrl, const std::string& script,
               const std::vector<std::string>& extraArgs = {});
    // The exit status, or -1 when the run had to be stopped after `limit`.
    int wait(std::chrono::seconds limit = std::chrono::seconds(120));

    const std::string& folder() const { return folder_; }
    std::string dataDir() const { return folder_ + "/data"; }
    // What the run wrote to standard error (the failing script line is there).
    std::string errors() const;

  private:
    std::string executable_;
    std::string folder_;
    pid_t pid_ = -1;
};

}  // namespace testsupport
