#include "server/src/SqliteStorage.h"

#include <linux/futex.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

#include "server/src/DatabaseError.h"

namespace slotserver {

namespace {
// Work that itself asks for the database (nested) runs at once in the group.
thread_local bool leadingHere = false;

void cpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}
}  // namespace

bool SqliteStorage::open(const std::string& path, bool fullSync, std::string& error) {
    if (!db_.open(path, fullSync, error, WalCheckpointer::Limits())) return false;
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
    if (!leads) leads = await(job) == kLead;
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
        // others[0], others[k] tells others[2k + 1] and others[2k + 2].
        std::vector<Job*>& others = group_;
        auto own = std::find(others.begin(), others.end(), &self);
        if (own != others.end()) others.erase(own);
        auto at = [&](size_t i) { return i < others.size() ? others[i] : nullptr; };
        for (size_t k = 0; k < others.size(); ++k) {
            others[k]->next[0] = at(2 * k + 1);
            others[k]->next[1] = at(2 * k + 2);
        }
        Job* root = at(0);
        others.clear();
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
        post(*successor, kLead);
        break;
    }
    leadingHere = false;
}

void SqliteStorage::post(Job& job, uint32_t state) {
    // The waiter may return, and its job go, as soon as it sees the new state;
    // only the word's address is used after that. A stray wake-up at an
    // address is harmless: every futex waiter checks its word again.
    if (job.state.exchange(state, std::memory_order_acq_rel) == kAsleep)
        syscall(SYS_futex, &job.state, FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
}

uint32_t SqliteStorage::await(Job& job) {
    uint32_t state = job.state.load(std::memory_order_acquire);
    if (state >= kDone) return state;
    // Watch the word first, giving the core to any other thread that can run
    // meanwhile: a thread that sleeps lets its core go idle, and waking it
    // then takes the kernel (in a virtual machine, the host) far longer than
    // the group it waits for. Only past kWatchFor does it sleep.
    const auto until = std::chrono::steady_clock::now() + kWatchFor;
    do {
        for (int i = 0; i < 32; ++i) {
            cpuRelax();
            state = job.state.load(std::memory_order_acquire);
            if (state >= kDone) return state;
        }
        sched_yield();
    } while (std::chrono::steady_clock::now() < until);
    while (state < kDone) {
        if (state == kWaiting && !job.state.compare_exchange_weak(state, kAsleep, std::memory_order_acquire))
            continue;
        syscall(SYS_futex, &job.state, FUTEX_WAIT_PRIVATE, kAsleep, nullptr, nullptr, 0);
        state = job.state.load(std::memory_order_acquire);
    }
    return state;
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
