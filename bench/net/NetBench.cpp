// 1,000 sequential profile updates (commit, reply, parse into PlayerInfo)
// against the reference server on 127.0.0.1. Reported: requests per second
// and how the wall time splits: the client's share (its HTTP worker's CPU
// plus the main thread's work on commit and completion), the server
// process's CPU share; the rest is loopback latency and scheduling.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "account/PlayerData.h"
#include "account/ServerRequest.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/base/UserDefault.h"
#include "engine/network/HttpClient.h"
#include "support/ReferenceServer.h"

namespace {

// Both outcomes count as a completion: the benchmark waits on success + failed, so a refused
// update ends its wait at once instead of running into the timeout.
class Counter : public PlayerDataChangeDelegate {
  public:
    void changeSuccessForPlayerData() override { ++success; }
    void changeFaildForPlayerData() override { ++failed; }
    int success = 0, failed = 0;
};

// User plus system time summed over every thread of this process, so the HTTP worker and the main
// thread are both in it; the caller subtracts the main thread to tell them apart.
double processCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Reads another process's CPU time from its stat file. The command name there stands in
// parentheses and may itself hold spaces or ')', so the split starts after the last ')'. Skipping
// ") " makes the first field read number 3, which is why i starts at 3 and user and system time
// are fields 14 and 15. An unreadable file gives 0.
double childCpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t close = text.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; fields >> field; ++i) {
        if (i == 14) utime = std::stoull(field);
        if (i == 15) {
            stime = std::stoull(field);
            break;
        }
    }
    // The fields are in clock ticks: at 100 ticks a second, 150 + 50 ticks give 2.0 s. Differences
    // shorter than a tick are lost, so this suits a whole batch of updates, not a single one.
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

// Main-thread time spent on the game's side of a request: queueing and
// committing, and running completions (logging, JSON parse, record update).
double mainThreadWork = 0;

// Runs queued completions on the calling thread until done() holds, or returns false after 30 s.
// It spins with yield rather than sleeping, which keeps latency low but burns CPU; therefore only
// drains that handled something are added to mainThreadWork.
bool pump(const std::function<bool()>& done) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        auto start = std::chrono::steady_clock::now();
        if (engine::MainThreadQueue::shared().drain() == 0) {
            std::this_thread::yield();
        } else {
            mainThreadWork += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
    }
    return true;
}

void BM_SequentialProfileUpdates(benchmark::State& state) {
    engine::Log::setSink([](const std::string&) {});
    char pattern[] = "/tmp/bench-net-XXXXXX";
    // mkdtemp writes the generated name over the X's, so the pattern has to be a writable array.
    std::string dir = mkdtemp(pattern);
    engine::FileUtils::setWritablePath(dir);
    engine::UserDefault::shared().setFilePath(dir + "/UserDefault.plist");

    testsupport::ReferenceServer server(SLOT_SERVER_EXE);
    if (!server.running()) {
        state.SkipWithError("reference server did not start");
        return;
    }
    engine::UserDefault::shared().setStringForKey(ServerRequest::kServerBaseURLKey, server.url());

    engine::RefPtr<PlayerData> data = PlayerData::create();
    Counter counter;
    data->addPlayerChangeDelegate(&counter);
    // 0 while the reply is pending, 1 once registered, -1 for any other result; pump waits for it
    // to leave 0.
    int registered = 0;
    ServerRequest::Options options;
    options.path = "/kestrel/SlotMachine/register.php";
    options.body = ServerRequest::buildBody({{"username", "BenchUser1"},
                                             {"password", "benchpass1"},
                                             {"userType", "RealUser"},
                                             {"DeviceID", "bench0device1"},
                                             {"localcountry", "DE"},
                                             {"userheadepic", "user_headpic-05.png"}});
    options.cookieMode = ServerRequest::CookieMode::Store;
    ServerRequest::Handlers handlers;
    handlers.onReply = [&](const ServerRequest::Reply& reply) {
        registered = reply.resultInt() == 4 ? 1 : -1;
    };
    ServerRequest::send(nullptr, options, handlers);
    if (!pump([&] { return registered != 0; }) || registered != 1) {
        state.SkipWithError("registration failed");
        return;
    }

    const int kUpdates = static_cast<int>(state.range(0));
    double wall = 0, workerCpu = 0, serverCpu = 0;
    // The registration's pump has already added to this global, so it is cleared before the
    // measured updates.
    mainThreadWork = 0;
    for (auto _ : state) {
        counter.success = counter.failed = 0;
        double process0 = processCpuSeconds(), main0 = threadCpuSeconds();
        double server0 = childCpuSeconds(server.pid());
        auto start = std::chrono::steady_clock::now();
        // Strictly one request at a time: update i is committed, then pump waits for i + 1
        // completions before the next. The counters must therefore start at zero in each
        // iteration. A timeout leaves the loop early and shows up below as too few successes.
        for (int i = 0; i < kUpdates; ++i) {
            auto queued = std::chrono::steady_clock::now();
            data->updataServerDataWithKey("user_signature", "bench " + std::to_string(i));
            data->commitUpdateRequest();
            mainThreadWork +=
                std::chrono::duration<double>(std::chrono::steady_clock::now() - queued).count();
            int expected = i + 1;
            if (!pump([&] { return counter.success + counter.failed >= expected; })) break;
        }
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // The HTTP worker's CPU: the process's minus the main thread's (which
        // also spins while it waits, so only its measured work is counted).
        workerCpu += (processCpuSeconds() - process0) - (threadCpuSeconds() - main0);
        serverCpu += childCpuSeconds(server.pid()) - server0;
        if (counter.success != kUpdates) state.SkipWithError("an update failed");
        engine::AutoreleasePool::shared().drain();
    }
    // With 3 iterations of 1000 updates, requests is 3000; a wall time of 1.5 s would then give
    // 2000 requests per second and 500 us each.
    double requests = static_cast<double>(kUpdates) * static_cast<double>(state.iterations());
    state.counters["requests_per_s"] = requests / wall;
    state.counters["us_per_request"] = wall / requests * 1e6;
    state.counters["client_share"] = (workerCpu + mainThreadWork) / wall;
    state.counters["client_worker_share"] = workerCpu / wall;
    state.counters["client_main_share"] = mainThreadWork / wall;
    state.counters["server_cpu_share"] = serverCpu / wall;

    // The delegate is a local of this function, so it is detached before it goes out of scope. The
    // queue is drained after the client is destroyed, so completions already queued run while the
    // objects they refer to still exist.
    data->removePlayerChangeDelegate();
    engine::HttpClient::destroyInstance();
    engine::MainThreadQueue::shared().drain();
    std::string cmd = "rm -rf '" + dir + "'";
    (void)std::system(cmd.c_str());
}

// Real time is used because much of a request is spent waiting on the server, which this process's
// CPU time would not show.
BENCHMARK(BM_SequentialProfileUpdates)
    ->Arg(1000)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
