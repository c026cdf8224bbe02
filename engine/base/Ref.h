#pragma once

#include <atomic>

namespace engine {

// Intrusive reference counting. A fresh object holds one reference owned by its
// creator; `autorelease` hands that reference to the frame's pool, which drops it
// after the frame, so an object nobody retained dies at the end of the frame.
class Ref {
  public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    void retain();
    void release();
    Ref* autorelease();
    int getReferenceCount() const { return referenceCount_.load(std::memory_order_relaxed); }

    // Counts live objects; tests use it to prove that pools drain and owners release.
    static long liveObjectCount();

  protected:
    Ref();
    virtual ~Ref();

  private:
    std::atomic<int> referenceCount_{1};
};

// Two-phase creation used by every engine and game class: allocate, run init(),
// hand out an autoreleased object or null when init() refused.
template <typename T>
T* createAutoreleased(T* object, bool ok) {
    if (!ok) {
        delete object;
        return nullptr;
    }
    object->autorelease();
    return object;
}

}  // namespace engine

// Declares `static T* create()` calling `bool init()`.
#define ENGINE_CREATE_FUNC(T)                                        \
    static T* create() {                                             \
        T* object = new T();                                         \
        return ::engine::createAutoreleased(object, object->init()); \
    }
