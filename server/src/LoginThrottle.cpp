/*
 * Decides whether a login attempt may be judged now, from the recent failures of its account name
 * and of its address. A caller asks allows() first, then reports the outcome with failed() or
 * succeeded(). Both tables sit behind one mutex, which the public methods take and the Table
 * methods rely on. Times are passed in as seconds, so all calls must use the same clock.
 */
#include "server/src/LoginThrottle.h"

#include <algorithm>
#include <cmath>

namespace slotserver {

std::string LoginThrottle::nameKey(const std::string& name) {
    std::string key = name;
    for (char& c : key)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return key;
}

// Also drops the key once its last failure is `refuseSeconds` old, so a lookup can change the
// table and needs the lock.
double LoginThrottle::Table::wait(const std::string& key, double now) {
    auto it = entries_.find(key);
    if (it == entries_.end()) return 0;
    const Entry& e = it->second;
    double since = now - e.lastFailure;
    if (since >= policy_.refuseSeconds) {
        entries_.erase(it);
        return 0;
    }
    if (e.failures >= policy_.refuseAfter) return policy_.refuseSeconds - since;
    if (e.failures < policy_.freeFailures) return 0;
    // The delay doubles with each failure: under kPerName, 5 failures give 1 second and 9 give 16.
    // The exponent stops at 30, and the policy's maximum caps the result.
    double delay =
        std::min(policy_.maxDelaySeconds, std::ldexp(1.0, std::min(e.failures - policy_.freeFailures, 30)));
    return since >= delay ? 0 : delay - since;
}

void LoginThrottle::Table::fail(const std::string& key, double now) {
    auto it = entries_.find(key);
    // An expired entry starts again from zero in place, so the failure below counts as its first.
    if (it != entries_.end() && now - it->second.lastFailure >= policy_.refuseSeconds) it->second = Entry();
    if (it == entries_.end()) {
        // Room is made before the insertion, so the table does not grow past `maxKeys_`.
        makeRoom(now);
        it = entries_.emplace(key, Entry()).first;
    }
    ++it->second.failures;
    it->second.lastFailure = now;
}

void LoginThrottle::Table::makeRoom(double now) {
    if (entries_.size() < maxKeys_) return;
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (now - it->second.lastFailure >= policy_.refuseSeconds)
            it = entries_.erase(it);
        else
            ++it;
    }
    // Runs only if dropping the expired keys was not enough. Each pass scans the whole table for
    // the oldest failure.
    while (entries_.size() >= maxKeys_) {
        auto oldest = std::min_element(entries_.begin(), entries_.end(), [](const auto& a, const auto& b) {
            return a.second.lastFailure < b.second.lastFailure;
        });
        entries_.erase(oldest);
    }
}

bool LoginThrottle::allows(const std::string& name, const std::string& address, double now,
                           double* waitSeconds) {
    std::lock_guard<std::mutex> lock(mutex_);
    // The longer of the two waits decides, so a name without failures is still held back by its
    // address.
    double wait = std::max(names_.wait(nameKey(name), now), addresses_.wait(address, now));
    if (waitSeconds) *waitSeconds = wait;
    return wait <= 0;
}

void LoginThrottle::failed(const std::string& name, const std::string& address, double now) {
    std::lock_guard<std::mutex> lock(mutex_);
    names_.fail(nameKey(name), now);
    addresses_.fail(address, now);
}

void LoginThrottle::succeeded(const std::string& name) {
    std::lock_guard<std::mutex> lock(mutex_);
    names_.forget(nameKey(name));
}

}  // namespace slotserver
