#pragma once
#include <json/json.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "server/load/LoadConnection.h"
#include "server/load/LoadOptions.h"
#include "slot-sim/FastDraw.h"
#include "slot-sim/SlotMachineModel.h"

// One simulated player: signs up, then reports spins and profile updates on
// its own kept-alive connection until the deadline, and keeps the balance it
// expects from what the server acknowledged.
class LoadPlayer {
  public:
    // `machine` draws the spins' outcomes (each player from its own stream).
    LoadPlayer(const LoadOptions& options, const SlotMachineModel& machine, int index, const std::string& runId);

    bool signUp(std::string& error);
    void run(std::chrono::steady_clock::time_point deadline, const std::atomic<bool>& stop);
    // Fetches the final record and compares it; true when it matches.
    bool finish();

    // The run's phases: SIGUSR1 to slot-load starts the next one (a script
    // marking a fault), and the report counts requests and failures per phase.
    static constexpr int maxPhases = 16;
    static std::atomic<int> phase;
    static std::atomic<long long> phaseRequests[maxPhases], phaseFailures[maxPhases];

    long long requests() const { return requests_; }
    long long spins() const { return spins_; }
    long long failures() const { return failures_; }
    long long inDoubt() const { return inDoubt_; }
    long long unexpected() const { return unexpected_; }
    long long expectedCents() const { return expectedCents_; }
    long long finalCents() const { return finalCents_; }
    const std::vector<float>& latenciesMs() const { return latencies_; }
    const std::string& name() const { return name_; }

  private:
    struct Reply {
        bool ok = false;
        Json::Value json;
    };
    using Clock = std::chrono::steady_clock;
    // `due` is when the request should have gone out (paced runs); latency counts from it.
    Reply post(const std::string& path, const std::string& body, bool timed, Clock::time_point due = {});
    static long long centsOf(const Json::Value& info);
    void pendingSpinResolved(const Json::Value& info);
    unsigned next();

    const LoadOptions& options_;
    const SlotMachineModel& machine_;
    FastDraw draw_;
    SlotMachineModel::Spin spin_;
    LoadConnection connection_;
    LoadConnection::Reply reply_;
    std::unique_ptr<Json::CharReader> reader_;
    std::string name_, password_, device_, cookie_, lastError_;
    unsigned rng_;
    long long expectedCents_ = 0, expectedExp_ = 0, finalCents_ = 0;
    int grade_ = 1;
    // A spin whose reply never came: applied or not, the next record tells.
    bool pending_ = false;
    long long pendingDeltaCents_ = 0, pendingExp_ = 0;
    void failed();

    long long requests_ = 0, spins_ = 0, failures_ = 0, inDoubt_ = 0, unexpected_ = 0;
    std::vector<float> latencies_;
};
