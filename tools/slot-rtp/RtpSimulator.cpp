#include "RtpSimulator.h"

#include <atomic>
#include <chrono>
#include <thread>

#include "slot/FastDraw.h"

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
    sumWin += other.sumWin;
    sumWinSquared += other.sumWinSquared;
}

void RtpSimulator::playShard(const SlotMachineModel& model, uint64_t seed, uint64_t shard, uint64_t spins,
                             Tally& out) {
    FastDraw draw(seed, shard);
    SlotMachineModel::Spin spin;
    const double lines = static_cast<double>(model.activeLineCount());
    for (uint64_t i = 0; i < spins; ++i) {
        model.spin(draw, spin);
        if (spin.paidLines) {
            ++out.hits;
            out.paidLines += static_cast<uint64_t>(spin.paidLines);
            for (const SlotMachineModel::PaidLine& paid : spin.lineWins) {
                const PayTable::LineWin& win = paid.win;
                if (win.wildCells) {
                    ++out.wildWins[win.lead];
                } else {
                    ++out.lineWins[win.number][win.run];
                }
            }
            const double x = static_cast<double>(spin.lineMultiple) / lines;
            out.sumWin += x;
            out.sumWinSquared += x * x;
            int bucket = 1;
            while (bucket + 1 < 9 && x >= kBucketEdges[bucket + 1]) ++bucket;
            ++out.spinWinBuckets[bucket];
        } else {
            ++out.spinWinBuckets[0];
        }
        if (spin.freePlay) ++out.freePlays[spin.scatterCount];
        if (spin.bonusCells) ++out.bonuses[spin.bonusCells];
    }
    out.spins += spins;
}

RtpSimulator::Result RtpSimulator::run(const SlotMachineModel& model, uint64_t spins, unsigned threads,
                                       uint64_t seed, const std::function<void(uint64_t)>& progress) {
    const uint64_t shards = (spins + kShardSpins - 1) / kShardSpins;
    std::vector<Tally> tallies(shards);
    std::atomic<uint64_t> next{0};
    std::atomic<uint64_t> done{0};
    if (threads == 0) threads = 1;
    if (threads > shards) threads = static_cast<unsigned>(shards ? shards : 1);

    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t) {
        workers.emplace_back([&] {
            for (;;) {
                const uint64_t shard = next.fetch_add(1);
                if (shard >= shards) return;
                const uint64_t first = shard * kShardSpins;
                const uint64_t count = std::min(kShardSpins, spins - first);
                playShard(model, seed, shard, count, tallies[shard]);
                done.fetch_add(count, std::memory_order_relaxed);
            }
        });
    }
    if (progress) {
        while (done.load(std::memory_order_relaxed) < spins) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            progress(done.load(std::memory_order_relaxed));
        }
    }
    for (std::thread& worker : workers) worker.join();
    const auto end = std::chrono::steady_clock::now();

    Result result;
    for (const Tally& tally : tallies) result.tally.merge(tally);
    result.seconds = std::chrono::duration<double>(end - start).count();
    return result;
}
