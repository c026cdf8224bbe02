#pragma once

#include <cstddef>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

// An ordered list of retained objects: the object array that machine tables,
// result windows and lists are kept in.
class Array : public Ref {
  public:
    static Array* create();
    static Array* createWithCapacity(size_t capacity);
    // A list from objects ending with a null.
    static Array* createWithObjects(Ref* first, ...);

    size_t count() const { return objects_.size(); }
    bool empty() const { return objects_.empty(); }
    // Null when the index is out of range.
    Ref* objectAtIndex(size_t index) const { return index < objects_.size() ? objects_[index] : nullptr; }
    Ref* lastObject() const { return objects_.empty() ? nullptr : objects_.back(); }
    // Index of the object (by identity), or count() when absent.
    size_t indexOfObject(const Ref* object) const;
    bool containsObject(const Ref* object) const { return indexOfObject(object) < count(); }

    void addObject(Ref* object);
    void addObjectsFromArray(const Array* other);
    void insertObject(Ref* object, size_t index);
    void removeObjectAtIndex(size_t index);
    void removeObject(Ref* object);
    void removeLastObject();
    void removeAllObjects();
    void replaceObjectAtIndex(size_t index, Ref* object);
    void exchangeObjectAtIndex(size_t a, size_t b);

    const std::vector<Ref*>& data() const { return objects_; }
    std::vector<Ref*>::const_iterator begin() const { return objects_.begin(); }
    std::vector<Ref*>::const_iterator end() const { return objects_.end(); }

    Array() = default;
    ~Array() override;

  private:
    std::vector<Ref*> objects_;
};

}  // namespace engine
