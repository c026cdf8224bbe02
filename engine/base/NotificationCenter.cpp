/*
 * Keeps a flat list of observers and calls those whose name matches a post. Each is held by
 * shared_ptr and carries a removed flag, so a post can work on a snapshot while callbacks change
 * the list. Nothing is locked, so all calls belong on one thread.
 */
#include "engine/base/NotificationCenter.h"

#include <algorithm>

namespace engine {

NotificationCenter* NotificationCenter::getInstance() {
    static NotificationCenter* center = new NotificationCenter();
    return center;
}

void NotificationCenter::addObserver(const void* target, const std::string& name, Callback callback) {
    if (!callback) return;
    // The old entry for the pair goes first, so a replaced callback moves to the end of the
    // calling order.
    removeObserver(target, name);
    observers_.push_back(std::make_shared<Observer>(Observer{target, name, std::move(callback)}));
}

void NotificationCenter::removeObserver(const void* target, const std::string& name) {
    for (auto it = observers_.begin(); it != observers_.end(); ++it) {
        if ((*it)->target == target && (*it)->name == name) {
            (*it)->removed = true;
            observers_.erase(it);
            // addObserver keeps each pair unique, so the search can end here.
            return;
        }
    }
}

size_t NotificationCenter::removeAllObservers(const void* target) {
    size_t before = observers_.size();
    observers_.erase(std::remove_if(observers_.begin(), observers_.end(),
                                    [target](const std::shared_ptr<Observer>& o) {
                                        if (o->target != target) return false;
                                        o->removed = true;
                                        return true;
                                    }),
                     observers_.end());
    return before - observers_.size();
}

void NotificationCenter::removeAllObservers() {
    for (auto& o : observers_) o->removed = true;
    observers_.clear();
}

void NotificationCenter::postNotification(const std::string& name, Ref* object) {
    std::vector<std::shared_ptr<Observer>> snapshot;
    for (auto& o : observers_) {
        // Sharing the pointer keeps a callback alive even when it removes its own observer while
        // running.
        if (o->name == name) snapshot.push_back(o);
    }
    for (auto& o : snapshot) {
        if (!o->removed) o->callback(object);
    }
}

}  // namespace engine
