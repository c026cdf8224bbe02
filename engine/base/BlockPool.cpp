#include "engine/base/BlockPool.h"

#include <cassert>
#include <new>

namespace engine {

BlockPool::BlockPool(size_t granularity, size_t maxBlock, size_t chunkSize)
    : granularity_(granularity), maxBlock_(maxBlock), chunkSize_(chunkSize) {
    assert(granularity >= 16 && (granularity & (granularity - 1)) == 0);
    assert(maxBlock % granularity == 0 && chunkSize >= maxBlock);
    free_.assign(maxBlock / granularity, nullptr);
}

BlockPool::~BlockPool() {
    for (void* c : chunks_) ::operator delete(c, std::align_val_t(granularity_));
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
    if (static_cast<size_t>(end_ - cursor_) < bytes) {
        // The tail of the old chunk (smaller than one block of this size) is left unused.
        chunks_.reserve(chunks_.size() + 1);
        cursor_ = static_cast<char*>(::operator new(chunkSize_, std::align_val_t(granularity_)));
        end_ = cursor_ + chunkSize_;
        chunks_.push_back(cursor_);
    }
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
    b->next = head;
    head = b;
}

}  // namespace engine
