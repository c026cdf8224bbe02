#pragma once

#include <sys/types.h>

#include <string>

namespace testsupport {

// The project's reference game server (slot-server) run as a child process on
// 127.0.0.1 with an ephemeral port, a fresh database in a temporary folder and
// the server tests' small fixture machines. The real peer for the requests it
// answers; stopped and cleaned up by the destructor.
class ReferenceServer {
  public:
    // `executable` is the slot-server binary; extra arguments are appended.
    explicit ReferenceServer(const std::string& executable, const std::string& extraArgs = "");
    ~ReferenceServer();

    bool running() const { return port_ > 0; }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    int port() const { return port_; }
    pid_t pid() const { return pid_; }

  private:
    pid_t pid_ = -1;
    int port_ = 0;
    std::string dir_;
};

}  // namespace testsupport
