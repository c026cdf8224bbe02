#include "server/src/SqliteStorage.h"

#include <algorithm>
#include <chrono>

#include "server/src/DatabaseError.h"

namespace slotserver {

namespace {
// Work that itself asks for the database (nested) runs at once in the group.
thread_local bool leadingHere = false;
}  // namespace

bool SqliteStorage::open(const std::string& path, bool fullSync, std::string& error) {
    if (!db_.open(path, fullSync, error, &writeLock_)) return false;
    db_.setGrouped(true);
    return true;
}

void SqliteStorage::run(const Work& work) {
    if (leadingHere) return work(db_);
    Job job(work);
    bool leads = false;
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        queue_.push_back(&job);
        if (!leading_) leads = leading_ = true;
    }
    if (!leads) {
        std::unique_lock<std::mutex> lock(job.mutex);
        job.signal.wait(lock, [&] { return job.done || job.lead; });
        leads = !job.done;
    }
    if (leads) lead(job);
    tellNext(job);
    if (job.error) std::rethrow_exception(job.error);
}

void SqliteStorage::lead(Job& self) {
    const auto until = std::chrono::steady_clock::now() + kLeadFor;
    leadingHere = true;
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(queueMutex_);
            group_.swap(queue_);
        }
        runGroup();
        // The others of the group form a binary tree: the leader tells
        // others[0] and others[1], others[k] tells others[2k + 2] and others[2k + 3].
        std::vector<Job*>& others = group_;
        auto own = std::find(others.begin(), others.end(), &self);
        if (own != others.end()) others.erase(own);
        auto at = [&](size_t i) { return i < others.size() ? others[i] : nullptr; };
        for (size_t k = 0; k < others.size(); ++k) {
            others[k]->next[0] = at(2 * k + 2);
            others[k]->next[1] = at(2 * k + 3);
        }
        Job* roots[2] = {at(0), at(1)};
        others.clear();
        for (Job* root : roots)
            if (root) tell(*root);
        // While work keeps coming, the leader goes on for a while: handing
        // the lead over costs a wake-up, during which the connection is idle.
        Job* successor = nullptr;
        {
            std::lock_guard<std::mutex> lock(queueMutex_);
            if (queue_.empty()) {
                leading_ = false;
                break;
            }
            if (std::chrono::steady_clock::now() < until) continue;
            successor = queue_.front();
        }
        std::lock_guard<std::mutex> lock(successor->mutex);
        successor->lead = true;
        successor->signal.notify_one();
        break;
    }
    leadingHere = false;
    self.done = true;
}

void SqliteStorage::tell(Job& job) {
    // The waiter may return (and its job go) as soon as it sees done.
    std::lock_guard<std::mutex> lock(job.mutex);
    job.done = true;
    job.signal.notify_one();
}

void SqliteStorage::tellNext(Job& job) {
    for (Job* other : job.next)
        if (other) tell(*other);
}

void SqliteStorage::fail(size_t from, size_t to, const std::exception_ptr& error) {
    for (size_t i = from; i < to; ++i)
        if (!group_[i]->error) group_[i]->error = error;
}

void SqliteStorage::runGroup() {
    std::lock_guard<std::mutex> writers(writeLock_);
    size_t first = 0;  // the first job in the open transaction
    auto begin = [&]() {
        try {
            db_.beginGroup();
            return true;
        } catch (...) {
            fail(first, group_.size(), std::current_exception());
            return false;
        }
    };
    if (!begin()) return;
    for (size_t i = 0;; ++i) {
        if (i == group_.size()) {
            // Work queued while this group ran joins its commit.
            std::lock_guard<std::mutex> lock(queueMutex_);
            const size_t take = std::min(kMaxGroup - std::min(kMaxGroup, group_.size()), queue_.size());
            if (take == 0) break;
            group_.insert(group_.end(), queue_.begin(), queue_.begin() + static_cast<long>(take));
            queue_.erase(queue_.begin(), queue_.begin() + static_cast<long>(take));
        }
        Job& job = *group_[i];
        try {
            job.work(db_);
        } catch (...) {
            job.error = std::current_exception();
        }
        if (db_.groupSpoiled() && !db_.groupLost()) {
            // Work without a savepoint was taken back after it wrote: only the
            // whole transaction can take that back, so no work of it is kept.
            db_.rollbackGroup();
            fail(first, i + 1, std::make_exception_ptr(DatabaseError("the work was taken back after it wrote")));
            first = i + 1;
            if (!begin()) return;
        } else if (db_.groupLost()) {
            // SQLite ended the transaction (an I/O error, a full disk): the
            // work done in it so far is gone, and must not be acknowledged.
            fail(first, i + 1, std::make_exception_ptr(DatabaseError("the transaction was lost")));
            first = i + 1;
            // The rest of the group goes on in a new transaction; if none can start, it fails as well.
            if (!begin()) return;
        }
    }
    try {
        db_.commitGroup();
    } catch (...) {
        db_.rollbackGroup();
        fail(first, group_.size(), std::current_exception());
    }
}

}  // namespace slotserver
