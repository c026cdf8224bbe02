/*
 * Runs the load test from start to exit code. It loads the machine's tables, signs up all players
 * in parallel, runs each on its own thread until a common deadline, then prints the totals and
 * checks the balances. Signing up is finished before the clock starts, and the threads are joined
 * before the players' plain counters are read, so those need no lock. The exit code is 0 when the
 * balances match, 1 when one differs and 2 when the run could not start.
 */
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "server/load/LoadOptions.h"
#include "server/load/LoadPlayer.h"
#include "server/src/MachineCatalog.h"
#include "server/src/SpinOdds.h"

int main(int argc, char** argv) {
    LoadOptions options;
    std::string error;
    if (!options.parse(argc, argv, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    // A run id keeps the account names of successive runs apart.
    std::random_device device;
    // Always five digits, zero-padded. With an index of at most 999 a name such as L00042999 has
    // nine characters, within the account rule's twelve.
    char runId[8];
    std::snprintf(runId, sizeof runId, "%05u", device() % 100000);

    slotserver::MachineCatalog catalog;
    catalog.load(options.content, options.package);
    const slotserver::MachineRules* rules = catalog.machine(options.mapLevel);
    SlotMachineModel machine;
    bool wildLeads = false;
    if (!rules || !slotserver::SpinOdds::loadModel(rules->folder, rules->probabilityFile, options.lines, machine,
                                                   wildLeads, error)) {
        std::fprintf(stderr, "slot-load: machine %d cannot be played from %s: %s\n", options.mapLevel,
                     options.content.c_str(), error.c_str());
        return 2;
    }
    std::vector<std::unique_ptr<LoadPlayer>> players;
    for (int i = 0; i < options.players; ++i) players.emplace_back(new LoadPlayer(options, machine, i, runId));
    // One slot per player, so the sign-up threads write their errors without sharing a string.
    std::vector<std::string> errors(players.size());
    {
        std::vector<std::thread> threads;
        for (size_t i = 0; i < players.size(); ++i)
            threads.emplace_back([&, i] { players[i]->signUp(errors[i]); });
        for (auto& t : threads) t.join();
    }
    // A single failed sign-up ends the run, since fewer players than asked for would give figures
    // for a different load.
    for (const std::string& e : errors) {
        if (!e.empty()) {
            std::fprintf(stderr, "slot-load: %s\n", e.c_str());
            return 2;
        }
    }

    // A fault script marks each fault with SIGUSR1; a player's failures are counted in the phase they met.
    struct sigaction next {};
    // The handler touches nothing but an atomic. Signals after the fifteenth leave the run in the
    // last phase, whose index is 15.
    next.sa_handler = [](int) {
        if (LoadPlayer::phase.load() < LoadPlayer::maxPhases - 1) LoadPlayer::phase.fetch_add(1);
    };
    sigemptyset(&next.sa_mask);
    // Restartable system calls resume after the handler instead of failing with EINTR.
    next.sa_flags = SA_RESTART;
    sigaction(SIGUSR1, &next, nullptr);
    // Printed and flushed once the handler is in place; before that, SIGUSR1 would end the process
    // by default.
    std::printf("load running\n");
    std::fflush(stdout);

    std::atomic<bool> stop{false};
    auto start = std::chrono::steady_clock::now();
    auto deadline = start + std::chrono::seconds(options.seconds);
    {
        std::vector<std::thread> threads;
        for (auto& p : players) threads.emplace_back([&] { p->run(deadline, stop); });
        for (auto& t : threads) t.join();
    }
    // Taken after the joins, so the time spent on replies that arrive past the deadline is counted
    // along with their requests.
    double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    // Counted before the final check, which sends one more request per player.
    long long requests = 0, spins = 0, failures = 0;
    for (auto& p : players) {
        requests += p->requests();
        spins += p->spins();
        failures += p->failures();
    }
    int mismatches = 0;
    long long inDoubt = 0, unexpected = 0;
    std::vector<float> latencies;
    for (auto& p : players) {
        // Comes before the counters below are read, because finish() may itself settle a spin in
        // doubt and raise them.
        if (!p->finish()) {
            ++mismatches;
            std::fprintf(stderr, "mismatch: %s expected %lld cents, server has %lld\n", p->name().c_str(),
                         p->expectedCents(), p->finalCents());
        }
        inDoubt += p->inDoubt();
        unexpected += p->unexpected();
        latencies.insert(latencies.end(), p->latenciesMs().begin(), p->latenciesMs().end());
    }
    std::sort(latencies.begin(), latencies.end());
    auto pct = [&](double q) {
        if (latencies.empty()) return 0.0f;
        // Rounds down to an existing sample: with 1000 samples, q = 0.99 gives 989.01 and so index
        // 989.
        size_t i = static_cast<size_t>(q * static_cast<double>(latencies.size() - 1));
        return latencies[i];
    };
    std::printf("players: %d, seconds: %.1f\n", options.players, elapsed);
    std::printf("%.0f requests/s\n", static_cast<double>(requests) / elapsed);
    std::printf("%.0f spin reports/s accepted\n", static_cast<double>(spins) / elapsed);
    std::printf("latency ms: p50 %.2f, p90 %.2f, p99 %.2f, max %.2f\n", pct(0.50), pct(0.90), pct(0.99),
                latencies.empty() ? 0.0f : latencies.back());
    std::printf("transport failures: %lld, unacknowledged spins resolved: %lld, unexpected replies: %lld\n",
                failures, inDoubt, unexpected);
    // Prints nothing when no signal came; one signal prints phases 0 and 1. Unlike the totals
    // above, these counts include the requests of the final check.
    for (int k = 0; k <= LoadPlayer::phase.load() && LoadPlayer::phase.load() > 0; ++k)
        std::printf("phase %d: %lld requests, %lld failed\n", k, LoadPlayer::phaseRequests[k].load(),
                    LoadPlayer::phaseFailures[k].load());
    std::printf("mismatches: %d\n", mismatches);
    return mismatches == 0 ? 0 : 1;
}
