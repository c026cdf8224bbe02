/*
 * Serves small blocks from a free list per size class, and from the unused end of the newest chunk
 * when that list is empty. A size is rounded up to the granularity: at 16, a request for 40 bytes
 * takes 48 and belongs to class 2. One mutex guards the lists and the chunk cursor; larger sizes
 * bypass both.
 */
#include "engine/base/BlockPool.h"

#include <cassert>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace engine {

BlockPool::BlockPool(size_t granularity, size_t maxBlock, size_t chunkSize)
    : granularity_(granularity), maxBlock_(maxBlock), chunkSize_(chunkSize) {
    assert(granularity >= 16 && (granularity & (granularity - 1)) == 0);
    assert(maxBlock % granularity == 0 && chunkSize >= maxBlock);
    free_.assign(maxBlock / granularity, nullptr);
}

BlockPool::~BlockPool() {
    // Aligned memory must be deleted with the alignment it was allocated with.
    for (const Chunk& c : chunks_) ::operator delete(c.memory, std::align_val_t(c.alignment));
}

void BlockPool::addChunk() {
    size_t size = chunkSize_;
    size_t alignment = granularity_;
    // Aligning the chunk to its own size lets huge pages cover it whole.
    if (held_ >= kLargeAfter && chunkSize_ < kLargeChunk) {
        size = alignment = kLargeChunk;
    }
    // Room for the record is made first, so push_back cannot throw and lose the new chunk.
    chunks_.reserve(chunks_.size() + 1);
    cursor_ = static_cast<char*>(::operator new(size, std::align_val_t(alignment)));
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // Only a hint: where huge pages are off this fails and nothing changes.
    if (size == kLargeChunk) madvise(cursor_, size, MADV_HUGEPAGE);
#endif
    end_ = cursor_ + size;
    held_ += size;
    chunks_.push_back({cursor_, alignment});
}

void* BlockPool::allocate(size_t size) {
    if (!pools(size)) return ::operator new(size);
    const size_t bytes = blockSize(size);
    std::lock_guard<std::mutex> lock(mutex_);
    FreeBlock*& head = free_[classOf(size)];
    if (head) {
        FreeBlock* b = head;
        head = b->next;
        return b;
    }
    // The tail of the old chunk (smaller than one block of this size) is left unused.
    if (static_cast<size_t>(end_ - cursor_) < bytes) addChunk();
    void* p = cursor_;
    cursor_ += bytes;
    return p;
}

void BlockPool::deallocate(void* p, size_t size) noexcept {
    if (!p) return;
    if (!pools(size)) {
        ::operator delete(p);
        return;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    FreeBlock*& head = free_[classOf(size)];
    auto* b = static_cast<FreeBlock*>(p);
    // The link is stored inside the freed block itself, so freeing needs no memory and cannot
    // fail.
    b->next = head;
    head = b;
}

}  // namespace engine
