#include "engine/base/AutoreleasePool.h"

#include "engine/base/Ref.h"

namespace engine {

AutoreleasePool& AutoreleasePool::shared() {
    // Never destroyed: objects still waiting for a drain at exit stay reachable
    // (no false leak reports), and no destructor runs during static teardown.
    static AutoreleasePool* pool = new AutoreleasePool();
    return *pool;
}

void AutoreleasePool::addObject(Ref* object) {
    std::lock_guard<std::mutex> lock(mutex_);
    objects_.push_back(object);
}

void AutoreleasePool::drain() {
    std::vector<Ref*> batch;
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (objects_.empty()) return;
            batch.swap(objects_);
        }
        for (Ref* object : batch) object->release();
        batch.clear();
    }
}

size_t AutoreleasePool::size() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return objects_.size();
}

}  // namespace engine
