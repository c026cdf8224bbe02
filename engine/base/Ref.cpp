/*
 * Counts references per object and live objects across the program; the release that drops the
 * last reference deletes the object.
 */
#include "engine/base/Ref.h"

#include <cassert>

#include "engine/base/AutoreleasePool.h"

namespace engine {

namespace {
std::atomic<long> liveObjects{0};
}

Ref::Ref() {
    liveObjects.fetch_add(1, std::memory_order_relaxed);
}

Ref::~Ref() {
    liveObjects.fetch_sub(1, std::memory_order_relaxed);
}

void Ref::retain() {
    referenceCount_.fetch_add(1, std::memory_order_relaxed);
}

void Ref::release() {
    // fetch_sub returns the count before the decrement, so 1 means this call gave up the last
    // reference.
    int before = referenceCount_.fetch_sub(1, std::memory_order_acq_rel);
    assert(before > 0 && "release of a dead object");
    if (before == 1) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::shared().addObject(this);
    return this;
}

long Ref::liveObjectCount() {
    return liveObjects.load(std::memory_order_relaxed);
}

}  // namespace engine
