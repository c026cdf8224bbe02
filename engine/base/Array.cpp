/*
 * Keeps a list in which every slot holds one reference to its object: adding retains, removing
 * releases. Objects leave the list before they are released, because a release can run a
 * destructor that looks at this same list. Null objects are ignored and never stored, and so are
 * out-of-range indexes, except that insertion moves them to the end.
 */
#include "engine/base/Array.h"

#include <cstdarg>

namespace engine {

Array* Array::create() {
    auto* a = new Array();
    a->autorelease();
    return a;
}

Array* Array::createWithCapacity(size_t capacity) {
    Array* a = create();
    a->objects_.reserve(capacity);
    return a;
}

Array* Array::createWithObjects(Ref* first, ...) {
    Array* a = create();
    va_list args;
    va_start(args, first);
    // The list ends at the first null, so the caller must pass one last; a null first argument
    // gives an empty array.
    for (Ref* object = first; object; object = va_arg(args, Ref*)) a->addObject(object);
    va_end(args);
    return a;
}

Array::~Array() {
    removeAllObjects();
}

size_t Array::indexOfObject(const Ref* object) const {
    for (size_t i = 0; i < objects_.size(); ++i)
        if (objects_[i] == object) return i;
    return objects_.size();
}

void Array::addObject(Ref* object) {
    if (!object) return;
    object->retain();
    objects_.push_back(object);
}

void Array::addObjectsFromArray(const Array* other) {
    if (!other) return;
    for (Ref* object : other->objects_) addObject(object);
}

void Array::insertObject(Ref* object, size_t index) {
    if (!object) return;
    if (index > objects_.size()) index = objects_.size();
    object->retain();
    objects_.insert(objects_.begin() + static_cast<std::ptrdiff_t>(index), object);
}

void Array::removeObjectAtIndex(size_t index) {
    if (index >= objects_.size()) return;
    Ref* object = objects_[index];
    objects_.erase(objects_.begin() + static_cast<std::ptrdiff_t>(index));
    object->release();
}

void Array::removeObject(Ref* object) {
    // An absent object gives count() as its index, which removeObjectAtIndex() ignores. With
    // duplicates only the first goes.
    removeObjectAtIndex(indexOfObject(object));
}

void Array::removeLastObject() {
    if (!objects_.empty()) removeObjectAtIndex(objects_.size() - 1);
}

void Array::removeAllObjects() {
    std::vector<Ref*> old;
    // The list is already empty when the first release runs.
    old.swap(objects_);
    for (Ref* object : old) object->release();
}

void Array::replaceObjectAtIndex(size_t index, Ref* object) {
    if (index >= objects_.size() || !object) return;
    // Retained before the old one is released: if both are the same object, its last reference
    // could otherwise be lost.
    object->retain();
    Ref* old = objects_[index];
    objects_[index] = object;
    old->release();
}

void Array::exchangeObjectAtIndex(size_t a, size_t b) {
    if (a >= objects_.size() || b >= objects_.size()) return;
    std::swap(objects_[a], objects_[b]);
}

}  // namespace engine
