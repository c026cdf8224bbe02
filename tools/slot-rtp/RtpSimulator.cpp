/*
 * Turns a value model into tallies. Worker threads claim groups of shards from an atomic counter,
 * play them through the loop for one, two or kWide streams, and add each spin to its shard's own
 * tally through count(). As no two workers write the same tally, playing takes no lock; the mutex
 * guards only the number of running workers and the end time. The calling thread reports progress
 * while it waits, joins the workers and then merges the tallies.
 */
#include "RtpSimulator.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "slot-sim/FastDraw.h"

// Entry i is where bucket i starts, and the last bucket has no upper end. count() never compares
// entries 0 and 1, since a spin without a paying line goes straight to bucket 0 and any other
// starts in bucket 1. The labels in main.cpp's bucketLabel() follow the same order, so the two
// must change together.
const double RtpSimulator::kBucketEdges[9] = {0.0, 0.0, 0.5, 1.0, 2.0, 5.0, 10.0, 50.0, 100.0};

void RtpSimulator::Tally::merge(const Tally& other) {
    spins += other.spins;
    hits += other.hits;
    paidLines += other.paidLines;
    for (size_t s = 0; s < lineWins.size(); ++s) {
        for (size_t r = 0; r < lineWins[s].size(); ++r) lineWins[s][r] += other.lineWins[s][r];
    }
    for (size_t i = 0; i < wildWins.size(); ++i) wildWins[i] += other.wildWins[i];
    for (size_t i = 0; i < freePlays.size(); ++i) freePlays[i] += other.freePlays[i];
    for (size_t i = 0; i < bonuses.size(); ++i) bonuses[i] += other.bonuses[i];
    for (size_t i = 0; i < spinWinBuckets.size(); ++i) spinWinBuckets[i] += other.spinWinBuckets[i];
    // Adding doubles rounds differently in a different order, so these two sums are why run()
    // merges by shard index and not as workers finish.
    sumWin += other.sumWin;
    sumWinSquared += other.sumWinSquared;
}

namespace {
// Adds one spin's results but not the spin itself: the callers add the spin number once per shard.
// `lines` is the active line count, so dividing by it gives wins in total bets.
void count(const SlotMachineModel::Spin& spin, double lines, RtpSimulator::Tally& out) {
    if (spin.paidLines) {
        ++out.hits;
        out.paidLines += static_cast<uint64_t>(spin.paidLines);
        for (const SlotMachineModel::PaidLine& paid : spin.lineWins) {
            const PayTable::LineWin& win = paid.win;
            // A paying line goes into one table or the other, never both, so figuresOf() can add
            // up the two without paying a line twice.
            if (win.wildCells) {
                ++out.wildWins[win.lead];
            } else {
                ++out.lineWins[win.number][win.run];
            }
        }
        // With 20 lines and multiples adding up to 30, x is 1.5; it reaches the edges 0.5 and 1.0
        // but not 2.0, so the bucket is 1 + 2 = 3, "1x to 2x".
        const double x = static_cast<double>(spin.lineMultiple) / lines;
        out.sumWin += x;
        out.sumWinSquared += x * x;
        // The edges rise, so the bucket is 1 plus the edges above bucket 1 that x reaches.
        int bucket = 1;
        for (int edge = 2; edge < 9; ++edge) bucket += x >= RtpSimulator::kBucketEdges[edge];
        ++out.spinWinBuckets[bucket];
    } else {
        ++out.spinWinBuckets[0];
    }
    // Triggers are counted apart from line pays, so a spin in bucket 0 can still add one here.
    // Both counts index arrays of 16 and must stay below that.
    if (spin.freePlay) ++out.freePlays[spin.scatterCount];
    if (spin.bonusCells) ++out.bonuses[spin.bonusCells];
}
}  // namespace

// The shard loops are built twice, for the baseline and for x86-64-v4
// machines (AVX-512, BMI2), and the loader picks one; the figures are the same.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define SLOT_RTP_CLONES __attribute__((target_clones("arch=x86-64-v4", "default")))
#else
#define SLOT_RTP_CLONES
#endif

// `spin` is reused for the whole shard, so model.spin() must leave nothing of the previous spin in
// the fields count() reads.
SLOT_RTP_CLONES void RtpSimulator::playShard(const SlotMachineModel& model, uint64_t seed, uint64_t shard, uint64_t spins,
                             Tally& out) {
    FastDraw draw(seed, shard);
    SlotMachineModel::Spin spin;
    const double lines = static_cast<double>(model.activeLineCount());
    for (uint64_t i = 0; i < spins; ++i) {
        model.spin(draw, spin);
        count(spin, lines, out);
    }
    out.spins += spins;
}

SLOT_RTP_CLONES void RtpSimulator::playShardPair(const SlotMachineModel& model, uint64_t seed, uint64_t shard,
                                 uint64_t spinsA, uint64_t spinsB, Tally& outA, Tally& outB) {
    FastDraw drawA(seed, shard), drawB(seed, shard + 1);
    SlotMachineModel::Spin spinA, spinB;
    const double lines = static_cast<double>(model.activeLineCount());
    // With 131072 and 5000 spins, 5000 rounds play both shards and the first loop below plays A's
    // other 126072; at most one of the two loops has work.
    const uint64_t both = std::min(spinsA, spinsB);
    for (uint64_t i = 0; i < both; ++i) {
        model.spinPair(drawA, spinA, drawB, spinB);
        count(spinA, lines, outA);
        count(spinB, lines, outB);
    }
    // Each shard's remaining spins continue its own stream.
    for (uint64_t i = both; i < spinsA; ++i) {
        model.spin(drawA, spinA);
        count(spinA, lines, outA);
    }
    for (uint64_t i = both; i < spinsB; ++i) {
        model.spin(drawB, spinB);
        count(spinB, lines, outB);
    }
    outA.spins += spinsA;
    outB.spins += spinsB;
}

// `spins` and `out` must each point to kWide consecutive entries, entry k belonging to shard + k.
SLOT_RTP_CLONES void RtpSimulator::playShardGroup(const SlotMachineModel& model, uint64_t seed, uint64_t shard,
                                                  const uint64_t* spins, Tally* out) {
    constexpr int kWide = FastReels::kWide;
    std::array<FastDraw, kWide> draws = FastDraw::streams<kWide>(seed, shard);
    std::array<SlotMachineModel::Spin, kWide> played;
    const double lines = static_cast<double>(model.activeLineCount());
    const uint64_t all = *std::min_element(spins, spins + kWide);
    for (uint64_t i = 0; i < all; ++i) {
        model.spinWide(draws.data(), played.data());
        for (int k = 0; k < kWide; ++k) count(played[k], lines, out[k]);
    }
    // Each shard's remaining spins continue its own stream.
    for (int k = 0; k < kWide; ++k) {
        for (uint64_t i = all; i < spins[k]; ++i) {
            model.spin(draws[k], played[k]);
            count(played[k], lines, out[k]);
        }
        out[k].spins += spins[k];
    }
}

RtpSimulator::Result RtpSimulator::run(const SlotMachineModel& model, uint64_t spins, unsigned threads,
                                       uint64_t seed, const std::function<void(uint64_t)>& progress) {
    // Rounds up: 300000 spins make three shards of 131072, 131072 and 37856. No spins make no
    // shards, and the single worker then ends at once.
    const uint64_t shards = (spins + kShardSpins - 1) / kShardSpins;
    // Sized before the workers start and not resized while they run, so the references and the
    // pointer handed to the shard loops stay valid.
    std::vector<Tally> tallies(shards);
    std::atomic<uint64_t> next{0};
    // Feeds only the progress report, so relaxed order is enough; the joins below are what make
    // the tallies visible to this thread.
    std::atomic<uint64_t> done{0};
    if (threads == 0) threads = 1;
    if (threads > shards) threads = static_cast<unsigned>(shards ? shards : 1);

    const auto spinsOf = [&](uint64_t shard) { return std::min(kShardSpins, spins - shard * kShardSpins); };
    // Shards go out FastReels::kWide at a time where the machine makes that many
    // windows at once, else two at a time, played side by side; what is left
    // of the last group goes in pairs, a lone last shard alone.
    const uint64_t group = FastReels::wideAvailable() ? FastReels::kWide : 2;
    const auto start = std::chrono::steady_clock::now();
    std::mutex ended;
    std::condition_variable allEnded;
    unsigned running = threads;
    auto end = start;
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t) {
        workers.emplace_back([&] {
            for (;;) {
                // The counter runs past `shards` once all are claimed, so the check has to come
                // after the claim.
                uint64_t shard = next.fetch_add(group);
                if (shard >= shards) break;
                const uint64_t last = std::min(shard + group, shards);
                if (last - shard == FastReels::kWide) {
                    uint64_t counts[FastReels::kWide];
                    uint64_t total = 0;
                    for (int k = 0; k < FastReels::kWide; ++k) total += counts[k] = spinsOf(shard + k);
                    playShardGroup(model, seed, shard, counts, &tallies[shard]);
                    done.fetch_add(total, std::memory_order_relaxed);
                    continue;
                }
                for (; shard + 1 < last; shard += 2) {
                    const uint64_t countA = spinsOf(shard), countB = spinsOf(shard + 1);
                    playShardPair(model, seed, shard, countA, countB, tallies[shard], tallies[shard + 1]);
                    done.fetch_add(countA + countB, std::memory_order_relaxed);
                }
                if (shard < last) {
                    playShard(model, seed, shard, spinsOf(shard), tallies[shard]);
                    done.fetch_add(spinsOf(shard), std::memory_order_relaxed);
                }
            }
            // The run's time ends with its last worker, not with the progress loop's wake-up.
            std::lock_guard<std::mutex> lock(ended);
            if (--running == 0) {
                end = std::chrono::steady_clock::now();
                allEnded.notify_all();
            }
        });
    }
    {
        std::unique_lock<std::mutex> lock(ended);
        while (running) {
            allEnded.wait_for(lock, std::chrono::milliseconds(100));
            if (progress && running) {
                // The callback runs without the lock, so slow output cannot hold up a worker that
                // is ending.
                lock.unlock();
                progress(done.load(std::memory_order_relaxed));
                lock.lock();
            }
        }
    }
    for (std::thread& worker : workers) worker.join();
    // Reports the full count once more, also for a run that ended before the first 100 ms wait was
    // over.
    if (progress) progress(done.load(std::memory_order_relaxed));

    Result result;
    for (const Tally& tally : tallies) result.tally.merge(tally);
    result.seconds = std::chrono::duration<double>(end - start).count();
    return result;
}
