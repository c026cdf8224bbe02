#pragma once

#include <mutex>
#include <vector>

namespace engine {

class Ref;

// One pool for the whole process, drained by the director after every frame.
// Worker threads may autorelease too (a parsed property list, say); the lock makes
// that safe, and the object then lives until the end of the current frame.
class AutoreleasePool {
  public:
    static AutoreleasePool& shared();

    void addObject(Ref* object);
    // Releases every object added so far; objects autoreleased while draining
    // (by destructors) are released too before it returns.
    void drain();
    size_t size() const;

  private:
    mutable std::mutex mutex_;
    std::vector<Ref*> objects_;
};

}  // namespace engine
