#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "server/src/MachineCatalog.h"

namespace slotserver {

// Puts the server's spin judging (SpinJudge with the machine's odds) to the
// test in process: honest players made by the simulator, and forgers.
class ClaimReplay {
  public:
    struct Honest {
        uint64_t spins = 0, refused = 0;
        std::map<std::string, uint64_t> reasons;  // refusal reason → count
        double stakeCoins = 0, winCoins = 0;
    };
    // One honest player spinning `spins` times on `mapLevel`. Each spin is the
    // simulator's (its own seed, not the calibration's), reported as the device
    // reports it: the line count and bet drawn from the machine's steps, one
    // spin in twenty boosted (a booster drawn from the four), free plays and
    // bonus symbols as the window shows them.
    //
    // Judged in process by default; with `send` each report goes there instead
    // (a server over HTTP, say) and its result counts, with no boosters (a
    // fresh account owns none).
    using Sender = std::function<std::string(const std::string& body)>;
    static Honest honest(const MachineCatalog& catalog, int mapLevel, uint64_t spins, uint64_t seed,
                         const Sender& send = nullptr);

    struct Forged {
        int reports = 0, accepted = 0;
        double startCoins = 0, endCoins = 0;
        bool refusedAfterFirstRefusal = true;  // every claim after the first refusal was refused too
        std::string refusal;                   // the first refusal's reason
    };
    enum class Forgery {
        Bound,        // the largest win the machine's score table allows: paylines × bet × top multiplier
        LargestSeen,  // the largest win the calibration run saw
        Double,       // twice the stake, every spin
    };
    // A new player (`startCoins`) sending `reports` forged reports at the
    // machine's largest line count and the largest bet its balance affords.
    static Forged forged(const MachineCatalog& catalog, int mapLevel, Forgery forgery, long long startCoins,
                         int reports);
};

}  // namespace slotserver
