#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

// Worker threads never touch nodes: they post closures here, and the director
// runs them on the main thread at the start of every frame.
class MainThreadQueue {
  public:
    static MainThreadQueue& shared();

    void post(std::function<void()> task);
    // Runs what was posted before the call; tasks posted while running wait for the next drain.
    size_t drain();
    size_t pending() const;

  private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> tasks_;
};

// Counts background work in flight (HTTP requests, downloads), so that the
// automation's "sync" can wait until the network is quiet.
class BackgroundWork {
  public:
    static void begin() { counter().fetch_add(1); }
    static void end() { counter().fetch_sub(1); }
    static int inFlight() { return counter().load(); }

  private:
    static std::atomic<int>& counter() {
        static std::atomic<int> c{0};
        return c;
    }
};

}  // namespace engine
