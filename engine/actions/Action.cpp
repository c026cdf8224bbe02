#include "engine/actions/Action.h"

#include <new>

#include "engine/base/BlockPool.h"

namespace engine {

namespace {
// Every action of the library fits in 256 bytes; a node's usual set (a repeat
// around a sequence of two steps) takes about that much together.
BlockPool& actionPool() {
    // Never destroyed: actions may still be released while statics are torn down.
    static BlockPool* pool = new BlockPool(16, 256, 64 * 1024);
    return *pool;
}
}  // namespace

void* Action::operator new(size_t size) {
    if (!kUseBlockPools) return ::operator new(size);
    return actionPool().allocate(size);
}

void Action::operator delete(void* p, size_t size) noexcept {
    if (!kUseBlockPools) {
        ::operator delete(p);
        return;
    }
    actionPool().deallocate(p, size);
}

}  // namespace engine
