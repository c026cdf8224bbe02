#pragma once
#include <condition_variable>
#include <mutex>
#include <string>

namespace slotserver {

// Argon2id password hashes (libsodium's encoded form, which carries its own
// salt and cost) and the random secrets of sessions and reset passwords.
class PasswordHasher {
  public:
    // "interactive" is libsodium's recommended cost for logins; "minimum" exists
    // only so that test suites creating hundreds of accounts stay fast.
    enum class Strength { Interactive, Moderate, Minimum };

    explicit PasswordHasher(Strength strength = Strength::Interactive);

    // Empty on failure (out of memory).
    std::string hash(const std::string& password) const;
    bool verify(const std::string& encoded, const std::string& password) const;

    // 256 random bits as 64 hex digits.
    static std::string randomToken();
    // What the database keeps of a session token: its BLAKE2b digest, so a copy
    // of the database does not hand out live sessions.
    static std::string tokenDigest(const std::string& token);
    // A password that passes the account input rule: `length` letters and digits.
    static std::string randomPassword(size_t length = 10);
    static unsigned randomBelow(unsigned bound);

    static bool parseStrength(const std::string& text, Strength& out);

    // Each hash holds its memory cost (64 MiB at "interactive") while it runs;
    // at most this many run at once, so a burst of logins cannot exhaust memory.
    static constexpr int maxConcurrent = 4;

  private:
    class Gate {
      public:
        void enter();
        void leave();

      private:
        std::mutex mutex_;
        std::condition_variable free_;
        int busy_ = 0;
    };

    unsigned long long ops_;
    size_t mem_;
    mutable Gate gate_;
};

}  // namespace slotserver
