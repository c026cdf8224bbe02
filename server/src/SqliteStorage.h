#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "server/src/SqliteDatabase.h"
#include "server/src/Storage.h"

namespace slotserver {

// One SQLite connection, used by one thread at a time: the work of every
// request waiting for it at that moment runs one piece after another inside
// one transaction and one commit (group commit). SQLite has one writer at a
// time anyway; what the group saves is the commit's cost (its log write and
// file locks) for every request but one, and the hand-over of a lock from
// thread to thread for every request.
//
// The thread that finds the connection free leads: it runs its own work and
// all that is queued (and what arrives meanwhile, up to kMaxGroup), commits
// and tells the group's threads; while more work is queued it goes on with
// the next group, for at most kLeadFor, then hands the lead to the first
// request queued. A request that arrives while another leads only queues its
// work and waits (watching its job for up to kWatchFor, then asleep). So a
// lone request runs on its own thread, with no hand-over at all, and under
// load groups follow each other without a gap.
//
// A request's work is a savepoint in the group: its refusal takes back its own
// changes only. Work that refuses before it writes (Transaction::Undo::Group)
// runs without one; taken back after it wrote all the same, it fails the group
// up to it (rolled back, 503), and the rest of the group goes on in a new
// transaction. run() returns when the group's commit is in the log (on disk
// with `--sync full`), so no reply tells of a change that is not durable; when
// the commit fails, every request of the group fails and none was applied.
// Work runs in the order it was queued, and one player's requests arrive one
// after another (the device waits for each reply), so they never interleave.
class SqliteStorage : public Storage {
  public:
    bool open(const std::string& path, bool fullSync, std::string& error);
    void run(const Work& work) override;
    bool remote() const override { return false; }

    // The most requests' work one commit takes.
    static constexpr size_t kMaxGroup = 256;
    // How long a leader goes on with further groups before it hands over
    // (its own reply waits meanwhile).
    static constexpr std::chrono::microseconds kLeadFor{1000};
    // How long a request's thread watches for its group's end before it sleeps.
    static constexpr std::chrono::microseconds kWatchFor{500};

  private:
    // What a waiting request's thread is told; kAsleep: it sleeps on the word (a futex).
    enum : uint32_t { kWaiting, kAsleep, kDone, kLead };
    // A request's work, on the stack of the thread that waits for it.
    struct Job {
        explicit Job(const Work& w) : work(w) {}
        const Work& work;
        std::exception_ptr error;
        std::atomic<uint32_t> state{kWaiting};
        // Jobs of the same group this one's thread tells in turn (see tell).
        Job* next[2] = {nullptr, nullptr};
    };
    // Runs the queued work in groups; `self` is the leader's own job.
    void lead(Job& self);
    void runGroup();
    // Marks jobs [from, to) of the group failed unless they failed already.
    void fail(size_t from, size_t to, const std::exception_ptr& error);
    // Tells `job`'s thread its group is done. Waking a sleeping thread costs
    // the waker several microseconds (most of it the kernel's wake-up of an
    // idle core), and the leader's time is what every request waits for: the
    // leader wakes one thread of the group, and each woken thread two more,
    // so a group of n is told in log2 n steps.
    static void tell(Job& job) { post(job, kDone); }
    // Sets the job's state and wakes its thread if it sleeps.
    static void post(Job& job, uint32_t state);
    // Waits until the job is done or its thread is to lead; answers which.
    static uint32_t await(Job& job);
    static void tellNext(Job& job);

    SqliteDatabase db_;
    std::mutex queueMutex_;
    std::vector<Job*> queue_;
    bool leading_ = false;  // a thread leads (under queueMutex_)
    std::vector<Job*> group_;  // the leader's
};

}  // namespace slotserver
