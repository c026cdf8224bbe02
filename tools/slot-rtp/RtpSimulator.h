#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "slot-sim/SlotMachineModel.h"

// Plays a machine's value model for many spins on several threads. The run is
// cut into shards of a fixed size, shard i drawing from FastDraw stream i of
// the seed; threads take shards in any order and the shards' tallies are
// merged in shard order, so a seed gives the same figures for any thread count.
class RtpSimulator {
  public:
    static constexpr uint64_t kShardSpins = 1u << 17;

    // Integer tallies (exact under any merge order) and per-spin sums (merged in shard order).
    struct Tally {
        uint64_t spins = 0;
        uint64_t hits = 0;  // spins with at least one paying line
        uint64_t paidLines = 0;
        std::array<std::array<uint64_t, 6>, 14> lineWins{};  // [symbol][run] paying as its run
        std::array<uint64_t, 6> wildWins{};                  // [leading wilds] paying as the wild candidate
        std::array<uint64_t, 16> freePlays{};                // triggers by scatter count
        std::array<uint64_t, 16> bonuses{};                  // triggers by bonus-symbol count
        std::array<uint64_t, 9> spinWinBuckets{};            // see kBucketEdges
        double sumWin = 0.0;                                 // per spin: sum of line multiples / lines
        double sumWinSquared = 0.0;

        void merge(const Tally& other);
    };
    // Lower edges of the spin-win buckets, in units of the total bet; bucket 0 is "no win".
    static const double kBucketEdges[9];

    struct Result {
        Tally tally;
        double seconds = 0.0;
    };

    // `progress` is called from the calling thread about ten times a second with spins done.
    static Result run(const SlotMachineModel& model, uint64_t spins, unsigned threads, uint64_t seed,
                      const std::function<void(uint64_t done)>& progress);

    static void playShard(const SlotMachineModel& model, uint64_t seed, uint64_t shard, uint64_t spins,
                          Tally& out);
    // Shards `shard` and `shard + 1` played side by side (SlotMachineModel::spinPair):
    // the same tallies as two playShard() calls, in less time.
    static void playShardPair(const SlotMachineModel& model, uint64_t seed, uint64_t shard, uint64_t spinsA,
                              uint64_t spinsB, Tally& outA, Tally& outB);
    // FastReels::kWide shards from `shard` on played at once (SlotMachineModel::spinWide),
    // `spins[k]` of shard + k into out[k]: the same tallies as one playShard() each.
    static void playShardGroup(const SlotMachineModel& model, uint64_t seed, uint64_t shard, const uint64_t* spins,
                               Tally* out);
};
