/*
 * Turns passwords into Argon2id strings and checks them, and draws the random tokens, digests and
 * passwords used beside them. The constructor picks one cost pair, which hash() uses for new
 * strings; verify() takes the cost from the stored string, so hashes made at another strength
 * still verify. Both run the costly call between enter() and leave() of a gate held per object,
 * while the static helpers share no state beyond libsodium's start-up.
 */
#include "server/src/PasswordHasher.h"

#include <sodium.h>

#include <stdexcept>

namespace slotserver {

namespace {
struct SodiumInit {
    SodiumInit() {
        if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start");
    }
};
// The function-local static runs sodium_init() once even when threads arrive together; if the
// constructor throws, the next call tries again.
void ensureSodium() {
    static SodiumInit init;
}
}  // namespace

PasswordHasher::PasswordHasher(Strength strength) {
    ensureSodium();
    switch (strength) {
        case Strength::Interactive:
            ops_ = crypto_pwhash_OPSLIMIT_INTERACTIVE;
            mem_ = crypto_pwhash_MEMLIMIT_INTERACTIVE;
            break;
        case Strength::Moderate:
            ops_ = crypto_pwhash_OPSLIMIT_MODERATE;
            mem_ = crypto_pwhash_MEMLIMIT_MODERATE;
            break;
        case Strength::Minimum:
            ops_ = crypto_pwhash_OPSLIMIT_MIN;
            mem_ = crypto_pwhash_MEMLIMIT_MIN;
            break;
    }
}

// Leaves out untouched when the text is unknown, so a caller's default survives a false return.
// Matching is case-sensitive.
bool PasswordHasher::parseStrength(const std::string& text, Strength& out) {
    if (text == "interactive")
        out = Strength::Interactive;
    else if (text == "moderate")
        out = Strength::Moderate;
    else if (text == "minimum")
        out = Strength::Minimum;
    else
        return false;
    return true;
}

void PasswordHasher::Gate::enter() {
    std::unique_lock<std::mutex> lock(mutex_);
    // The predicate is tested again after a wake-up, so a spurious one cannot let a fifth hash in.
    free_.wait(lock, [this] { return busy_ < maxConcurrent; });
    ++busy_;
}

void PasswordHasher::Gate::leave() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        --busy_;
    }
    free_.notify_one();
}

std::string PasswordHasher::hash(const std::string& password) const {
    char out[crypto_pwhash_STRBYTES];
    gate_.enter();
    int rc = crypto_pwhash_str_alg(out, password.data(), password.size(), ops_, mem_,
                                   crypto_pwhash_ALG_ARGON2ID13);
    gate_.leave();
    return rc == 0 ? std::string(out) : std::string();
}

bool PasswordHasher::verify(const std::string& encoded, const std::string& password) const {
    // STRBYTES counts the terminating zero, so a string of that length or longer cannot be one
    // that hash() wrote.
    if (encoded.empty() || encoded.size() >= crypto_pwhash_STRBYTES) return false;
    gate_.enter();
    bool ok = crypto_pwhash_str_verify(encoded.c_str(), password.data(), password.size()) == 0;
    gate_.leave();
    return ok;
}

std::string PasswordHasher::randomToken() {
    ensureSodium();
    unsigned char bytes[32];
    randombytes_buf(bytes, sizeof bytes);
    char hex[65];
    sodium_bin2hex(hex, sizeof hex, bytes, sizeof bytes);
    return std::string(hex);
}

std::string PasswordHasher::tokenDigest(const std::string& token) {
    ensureSodium();
    unsigned char digest[32];
    crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(token.data()),
                       token.size(), nullptr, 0);
    char hex[65];
    sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
    return std::string(hex);
}

unsigned PasswordHasher::randomBelow(unsigned bound) {
    ensureSodium();
    return randombytes_uniform(bound);
}

std::string PasswordHasher::randomPassword(size_t length) {
    static const char alphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
    std::string out;
    // The array holds 57 characters and a terminating zero; subtracting one keeps that zero out of
    // the draw.
    for (size_t i = 0; i < length; ++i) out += alphabet[randomBelow(sizeof alphabet - 1)];
    return out;
}

}  // namespace slotserver
