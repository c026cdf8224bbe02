#pragma once
#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

namespace slotserver {

// Slows down password guessing at login, per account name and per client
// address, without locking an honest player out for good.
//
// Each key (a name without letter case, an address) counts its failed logins.
// The first `freeFailures` cost nothing; after that, an attempt within
// 2^(failures - freeFailures) seconds of the last failure (capped at
// `maxDelaySeconds`) is refused without its password being checked; from
// `refuseAfter` failures every attempt is refused until `refuseSeconds` have
// passed since the last failure. A key whose last failure is `refuseSeconds`
// old is forgotten, so every lock ends by itself. A successful login forgets
// its name (not its address: one's own account must not reset a guesser's
// count). At most `maxKeys` keys per kind are kept; beyond that the oldest
// go first.
class LoginThrottle {
  public:
    struct Policy {
        int freeFailures;
        int refuseAfter;
        double maxDelaySeconds;
        double refuseSeconds;
    };
    static constexpr Policy kPerName{5, 10, 300, 900};
    static constexpr Policy kPerAddress{30, 60, 300, 900};
    static constexpr size_t kMaxKeys = 50000;

    explicit LoginThrottle(Policy perName = kPerName, Policy perAddress = kPerAddress,
                           size_t maxKeys = kMaxKeys)
        : names_(perName, maxKeys), addresses_(perAddress, maxKeys) {}

    // Whether a login for `name` from `address` may be judged at `now`
    // (seconds); when not, `waitSeconds` (if given) says for how long.
    bool allows(const std::string& name, const std::string& address, double now,
                double* waitSeconds = nullptr);
    void failed(const std::string& name, const std::string& address, double now);
    void succeeded(const std::string& name);

  private:
    struct Entry {
        int failures = 0;
        double lastFailure = 0;
    };
    class Table {
      public:
        Table(Policy policy, size_t maxKeys) : policy_(policy), maxKeys_(maxKeys) {}
        // Seconds until `key` may try again (0: now).
        double wait(const std::string& key, double now);
        void fail(const std::string& key, double now);
        void forget(const std::string& key) { entries_.erase(key); }

      private:
        void makeRoom(double now);
        Policy policy_;
        size_t maxKeys_;
        std::unordered_map<std::string, Entry> entries_;
    };
    static std::string nameKey(const std::string& name);

    std::mutex mutex_;
    Table names_;
    Table addresses_;
};

}  // namespace slotserver
