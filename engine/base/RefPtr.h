#pragma once

#include <cstddef>
#include <utility>

namespace engine {

// Owning pointer for reference-counted members: retains what it is given and
// releases it when reassigned or destroyed, so an owner cannot forget a release.
template <typename T>
class RefPtr {
  public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    RefPtr(T* object) : object_(object) {
        if (object_) object_->retain();
    }
    RefPtr(const RefPtr& other) : RefPtr(other.object_) {}
    RefPtr(RefPtr&& other) noexcept : object_(other.object_) { other.object_ = nullptr; }
    template <typename U>
    RefPtr(const RefPtr<U>& other) : RefPtr(other.get()) {}
    ~RefPtr() { reset(); }

    RefPtr& operator=(const RefPtr& other) {
        RefPtr(other).swap(*this);
        return *this;
    }
    RefPtr& operator=(RefPtr&& other) noexcept {
        RefPtr(std::move(other)).swap(*this);
        return *this;
    }
    RefPtr& operator=(T* object) {
        RefPtr(object).swap(*this);
        return *this;
    }

    // Takes over a reference the caller already owns (a +1 object) without retaining.
    static RefPtr adopt(T* object) {
        RefPtr p;
        p.object_ = object;
        return p;
    }

    void reset() {
        if (object_) {
            T* old = object_;
            object_ = nullptr;
            old->release();
        }
    }
    void swap(RefPtr& other) noexcept { std::swap(object_, other.object_); }

    T* get() const { return object_; }
    T* operator->() const { return object_; }
    T& operator*() const { return *object_; }
    explicit operator bool() const { return object_ != nullptr; }
    operator T*() const { return object_; }

  private:
    T* object_ = nullptr;
};

}  // namespace engine
