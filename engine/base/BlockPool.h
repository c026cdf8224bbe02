#pragma once

#include <cstddef>
#include <mutex>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define ENGINE_BLOCK_POOLS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ENGINE_BLOCK_POOLS 0
#endif
#endif
#ifndef ENGINE_BLOCK_POOLS
#define ENGINE_BLOCK_POOLS 1
#endif

namespace engine {

// Small objects carved one after another from large chunks. Objects made one
// after another therefore sit one after another, without a heap header between
// them, and objects of one family (nodes, actions) stay out of each other's
// cache lines: a frame walking all actions, then all nodes, streams through two
// compact regions instead of one where both are interleaved. Freed blocks are
// kept per size for reuse; chunks are never given back to the system.
//
// Sizes above `maxBlock` go to the global heap; allocate and deallocate must be
// handed the same size (what class-specific sized operator delete receives).
// Any thread may allocate and free.
//
// Once a pool holds kLargeAfter bytes it grows by kLargeChunk-sized chunks on
// huge pages where the system offers them: a frame walking tens of megabytes
// of nodes otherwise spends a good part of its time in page-table walks.
class BlockPool {
  public:
    // Blocks are multiples of `granularity` (a power of two, at least 16) and
    // aligned to it.
    static constexpr size_t kLargeChunk = size_t{2} << 20;
    static constexpr size_t kLargeAfter = size_t{2} << 20;

    BlockPool(size_t granularity, size_t maxBlock, size_t chunkSize);
    ~BlockPool();
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;

    void* allocate(size_t size);
    void deallocate(void* p, size_t size) noexcept;

    size_t blockSize(size_t size) const { return (size + granularity_ - 1) & ~(granularity_ - 1); }
    bool pools(size_t size) const { return size <= maxBlock_; }

  private:
    struct FreeBlock {
        FreeBlock* next;
    };
    size_t classOf(size_t size) const { return blockSize(size) / granularity_ - 1; }
    void addChunk();
    struct Chunk {
        void* memory;
        size_t alignment;
    };

    const size_t granularity_;
    const size_t maxBlock_;
    const size_t chunkSize_;
    std::mutex mutex_;
    std::vector<FreeBlock*> free_;  // by size class
    std::vector<Chunk> chunks_;
    size_t held_ = 0;  // bytes in chunks
    char* cursor_ = nullptr;
    char* end_ = nullptr;
};

// Under AddressSanitizer the classes that would use a pool take their objects
// from the global heap instead, so a freed object is quarantined and a use
// after free is still caught.
constexpr bool kUseBlockPools = ENGINE_BLOCK_POOLS != 0;

}  // namespace engine
