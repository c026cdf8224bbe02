#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "engine/base/BlockPool.h"

using namespace engine;

namespace {
uintptr_t addr(void* p) {
    return reinterpret_cast<uintptr_t>(p);
}
}  // namespace

TEST(BlockPool, BlocksMadeOneAfterAnotherSitOneAfterAnotherAligned) {
    BlockPool pool(128, 512, 4096);
    void* a = pool.allocate(100);
    void* b = pool.allocate(200);
    void* c = pool.allocate(128);
    EXPECT_EQ(addr(a) % 128, 0u);
    EXPECT_EQ(addr(b), addr(a) + 128);
    EXPECT_EQ(addr(c), addr(b) + 256);
    // Larger than a block: from the heap, and the run goes on where it was.
    void* big = pool.allocate(513);
    void* d = pool.allocate(1);
    EXPECT_EQ(addr(d), addr(c) + 128);
    pool.deallocate(big, 513);
    for (void* p : {a, b, c, d}) pool.deallocate(p, 1);
}

TEST(BlockPool, AFreedBlockIsReusedOnlyForItsOwnSize) {
    BlockPool pool(16, 256, 4096);
    void* a = pool.allocate(40);  // a 48-byte block
    void* b = pool.allocate(40);
    pool.deallocate(a, 40);
    void* other = pool.allocate(64);
    EXPECT_NE(other, a);
    EXPECT_EQ(addr(other), addr(b) + 48);
    EXPECT_EQ(pool.allocate(33), a);  // 33 also rounds to 48
    pool.deallocate(a, 33);
    pool.deallocate(b, 40);
    pool.deallocate(other, 64);
}

TEST(BlockPool, APoolThatGrewLargeTakesWholeAlignedLargeChunks) {
    BlockPool pool(128, 512, 4096);
    std::vector<void*> blocks;
    std::vector<uintptr_t> chunkStarts;
    const size_t total = BlockPool::kLargeAfter + 2 * BlockPool::kLargeChunk;
    for (size_t held = 0; held < total; held += 128) {
        void* p = pool.allocate(128);
        if (blocks.empty() || addr(p) != addr(blocks.back()) + 128) chunkStarts.push_back(addr(p));
        blocks.push_back(p);
    }
    // Small chunks up to the threshold, then large ones: the last two chunks
    // are large, aligned to their size, and filled block after block.
    ASSERT_GE(chunkStarts.size(), 3u);
    EXPECT_EQ(chunkStarts[chunkStarts.size() - 1] % BlockPool::kLargeChunk, 0u);
    EXPECT_EQ(chunkStarts[chunkStarts.size() - 2] % BlockPool::kLargeChunk, 0u);
    EXPECT_EQ(chunkStarts.size(), BlockPool::kLargeAfter / 4096 + 2);
    for (void* p : blocks) pool.deallocate(p, 128);
}

TEST(BlockPool, ThreadsAllocatingAtOnceNeverShareABlock) {
    // Chunks of a few blocks, so the threads also race for new chunks.
    BlockPool pool(16, 256, 1024);
    constexpr int kThreads = 4;
    constexpr int kBlocks = 2000;
    std::vector<std::vector<std::pair<unsigned char*, size_t>>> kept(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&pool, &kept, t] {
            std::vector<std::pair<unsigned char*, size_t>> live;
            for (int i = 0; i < kBlocks; ++i) {
                size_t size = 16 + static_cast<size_t>((i * 37 + t * 11) % 240);
                auto* p = static_cast<unsigned char*>(pool.allocate(size));
                std::memset(p, t + 1, size);
                live.emplace_back(p, size);
                if (i % 3 == 2) {  // free some along the way so free lists are shared too
                    pool.deallocate(live[live.size() - 2].first, live[live.size() - 2].second);
                    live.erase(live.end() - 2);
                }
            }
            kept[static_cast<size_t>(t)] = std::move(live);
        });
    }
    for (auto& th : threads) th.join();
    for (int t = 0; t < kThreads; ++t) {
        for (auto& [p, size] : kept[static_cast<size_t>(t)]) {
            for (size_t k = 0; k < size; ++k) ASSERT_EQ(p[k], t + 1) << "block written by two threads";
            pool.deallocate(p, size);
        }
    }
}
