#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Ref;

// Named broadcasts on the main thread. Observers are keyed by (target, name);
// adding the same pair again replaces the callback. Posting calls observers in
// the order they were added; observers added or removed by a callback take
// effect from the next post, and a removed observer is never called again.
class NotificationCenter {
  public:
    using Callback = std::function<void(Ref* object)>;
    static NotificationCenter* getInstance();

    void addObserver(const void* target, const std::string& name, Callback callback);
    void removeObserver(const void* target, const std::string& name);
    // Every observation of the target; returns how many were removed.
    size_t removeAllObservers(const void* target);
    void removeAllObservers();
    void postNotification(const std::string& name, Ref* object = nullptr);
    size_t observerCount() const { return observers_.size(); }

  private:
    struct Observer {
        const void* target;
        std::string name;
        Callback callback;
        bool removed = false;
    };
    std::vector<std::shared_ptr<Observer>> observers_;
};

}  // namespace engine
