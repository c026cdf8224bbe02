// slot-claims: puts the server's spin judging to the test in process.
//
//   slot-claims --content DIR [--package DIR] [--spins N] [--odds-spins N] [--seed S]
//
// For every machine of the content folder: one honest player spinning N times
// (default 10,000,000) with the simulator, judged by the server's own code,
// and three forged loops from 10,000 coins (68 reports each). Prints the
// refusals and the forgers' gains; exits 1 when an honest spin was refused.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "server/claims/ClaimReplay.h"

int main(int argc, char** argv) {
    std::string content = "content/server", package;
    unsigned long long spins = 10000000ULL, oddsSpins = 1ULL << 22, seed = 2026;
    auto usage = [] {
        std::fprintf(stderr, "usage: slot-claims --content DIR [--package DIR] [--spins N] [--odds-spins N] [--seed S]\n");
        return 2;
    };
    for (int i = 1; i < argc; i += 2) {
        if (i + 1 >= argc) return usage();
        const std::string opt = argv[i], value = argv[i + 1];
        if (opt == "--content")
            content = value;
        else if (opt == "--package")
            package = value;
        else if (opt == "--spins")
            spins = std::strtoull(value.c_str(), nullptr, 10);
        else if (opt == "--odds-spins")
            oddsSpins = std::strtoull(value.c_str(), nullptr, 10);
        else if (opt == "--seed")
            seed = std::strtoull(value.c_str(), nullptr, 10);
        else
            return usage();
    }
    if (package.empty()) package = content + "/../package";
    slotserver::MachineCatalog catalog;
    catalog.setCalibrationSpins(oddsSpins);
    for (const std::string& problem : catalog.load(content, package)) std::printf("content: %s\n", problem.c_str());

    std::vector<int> levels;
    for (int level = 1; level < 1000; ++level)
        if (catalog.machine(level)) levels.push_back(level);
    std::vector<slotserver::ClaimReplay::Honest> honest(levels.size());
    std::vector<std::thread> threads;
    for (size_t i = 0; i < levels.size(); ++i)
        threads.emplace_back([&, i] { honest[i] = slotserver::ClaimReplay::honest(catalog, levels[i], spins, seed + i); });
    for (std::thread& t : threads) t.join();

    bool refusedHonest = false;
    for (size_t i = 0; i < levels.size(); ++i) {
        const auto& h = honest[i];
        std::printf("machine %d: %llu honest spins, %llu refused, return %.4f\n", levels[i],
                    static_cast<unsigned long long>(h.spins), static_cast<unsigned long long>(h.refused),
                    h.stakeCoins > 0 ? h.winCoins / h.stakeCoins : 0.0);
        for (const auto& r : h.reasons) std::printf("  refused %llu: %s\n", static_cast<unsigned long long>(r.second), r.first.c_str());
        refusedHonest = refusedHonest || h.refused;
        const char* names[] = {"bound", "largest seen", "double stake"};
        const slotserver::ClaimReplay::Forgery kinds[] = {slotserver::ClaimReplay::Forgery::Bound,
                                                          slotserver::ClaimReplay::Forgery::LargestSeen,
                                                          slotserver::ClaimReplay::Forgery::Double};
        for (int k = 0; k < 3; ++k) {
            auto f = slotserver::ClaimReplay::forged(catalog, levels[i], kinds[k], 10000, 68);
            std::printf("  forged (%s): %d of %d accepted, %.0f -> %.0f coins (%.1f x the start gained), %s%s\n",
                        names[k], f.accepted, f.reports, f.startCoins, f.endCoins,
                        (f.endCoins - f.startCoins) / f.startCoins, f.refusal.c_str(),
                        f.refusedAfterFirstRefusal ? "" : " (accepted again after a refusal)");
        }
    }
    return refusedHonest ? 1 : 0;
}
