/*
 * Carries one purchase at a time from request to signed result. begin() records the purchase and
 * either answers it itself or leaves it pending for a later answer(); an approval passes through
 * deliver(), which builds the JSON, has sign() sign it and publishes the outcome. Callers then
 * poll status() and read the data and signature until dispose() or the next begin() clears them.
 * One mutex guards the options and the purchase state, and it is not held while the confirm
 * callback or the signing runs.
 */
#include "host/DesktopStore.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <sys/random.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "engine/base/JsonText.h"
#include "engine/base/Log.h"

namespace host {

namespace {

// Gives two lower-case digits per byte, high half first, so byte 0xA7 becomes "a7" and 12 bytes
// make 24 characters.
std::string randomHex(size_t bytes) {
    std::string raw(bytes, '\0');
    size_t got = 0;
    // getrandom may return fewer bytes than asked, so the loop goes on from what has already been
    // filled.
    while (got < bytes) {
        ssize_t n = ::getrandom(&raw[got], bytes - got, 0);
        if (n <= 0) continue;
        got += static_cast<size_t>(n);
    }
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char b : raw) {
        hex += digits[b >> 4];
        hex += digits[b & 15];
    }
    return hex;
}

std::string base64(const unsigned char* bytes, size_t length) {
    // Every started group of 3 bytes takes 4 characters, and EVP_EncodeBlock also writes a closing
    // zero byte. For a 256-byte signature that is 4 * 86 + 1 = 345; the returned count, 344,
    // leaves the zero out, so the resize drops it.
    std::string out(4 * ((length + 2) / 3) + 1, '\0');
    int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(&out[0]), bytes, static_cast<int>(length));
    out.resize(written > 0 ? static_cast<size_t>(written) : 0);
    return out;
}

// These deleters let sign() return early at any step without leaking the OpenSSL objects.
struct KeyFree {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct ContextFree {
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};

}  // namespace

void DesktopStore::setOptions(Options options) {
    std::lock_guard<std::mutex> lock(mutex_);
    options_ = std::move(options);
}

// The match is exact, letter case included; on false `out` keeps its earlier value.
bool DesktopStore::parseAnswer(const std::string& text, Answer& out) {
    if (text == "approve") out = Answer::Approve;
    else if (text == "cancel") out = Answer::Cancel;
    else if (text == "ask") out = Answer::Ask;
    else return false;
    return true;
}

std::string DesktopStore::defaultSigningKeyFile() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    // An empty variable counts as unset, here and for HOME; with neither set the path starts at
    // "./.config".
    if (config && *config) {
        base = config;
    } else {
        const char* home = std::getenv("HOME");
        base = std::string(home && *home ? home : ".") + "/.config";
    }
    return base + "/com.marigold.Game/store/store-private.pem";
}

std::string DesktopStore::sign(const std::string& keyFile, const std::string& data) {
    FILE* file = keyFile.empty() ? nullptr : std::fopen(keyFile.c_str(), "rb");
    if (!file) return "";
    std::unique_ptr<EVP_PKEY, KeyFree> key(PEM_read_PrivateKey(file, nullptr, nullptr, nullptr));
    std::fclose(file);
    // Other key types load from PEM too, so the type is checked before anything is signed.
    if (!key || EVP_PKEY_base_id(key.get()) != EVP_PKEY_RSA) return "";
    std::unique_ptr<EVP_MD_CTX, ContextFree> ctx(EVP_MD_CTX_new());
    size_t length = 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    // The first EVP_DigestSign has no buffer and only reports the largest size needed; the second
    // signs and sets `length` to the size really written, which is what gets encoded.
    if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, EVP_sha1(), nullptr, key.get()) != 1 ||
        EVP_DigestSign(ctx.get(), nullptr, &length, bytes, data.size()) != 1)
        return "";
    std::string signature(length, '\0');
    if (EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(&signature[0]), &length, bytes, data.size()) != 1)
        return "";
    return base64(reinterpret_cast<const unsigned char*>(signature.data()), length);
}

void DesktopStore::begin(const std::string& productId, const std::string& payload) {
    Answer answer;
    Confirm confirm;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Clearing the last result here keeps a poller from taking it for this purchase's.
        status_ = 0;
        data_.clear();
        signature_.clear();
        pending_ = true;
        pendingProduct_ = productId;
        pendingPayload_ = payload;
        answer = options_.answer;
        confirm = options_.confirm;
    }
    engine::log("desktop store: purchase of %s started", productId.c_str());
    // `this->` is needed because the local `answer` hides the method. The lock is already
    // released, as answer() takes the same non-recursive mutex. With Ask and no callback nothing
    // runs and the purchase stays pending.
    if (answer == Answer::Approve) this->answer(true);
    else if (answer == Answer::Cancel) this->answer(false);
    else if (confirm) this->answer(confirm(productId));
}

bool DesktopStore::answer(bool approve) {
    std::string product, payload;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!pending_) return false;
        // Cleared under the same lock as the check, so of two competing answers only one acts and
        // a purchase is delivered at most once.
        pending_ = false;
        product = pendingProduct_;
        payload = pendingPayload_;
        if (!approve) {
            status_ = 2;
            engine::log("desktop store: purchase of %s cancelled", product.c_str());
            return true;
        }
    }
    deliver(product, payload);
    return true;
}

void DesktopStore::deliver(const std::string& productId, const std::string& payload) {
    std::string keyFile, package;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        keyFile = options_.signingKeyFile;
        package = options_.packageName;
    }
    const long long now = std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::system_clock::now().time_since_epoch())
                              .count();
    using engine::jsonQuoted;
    // The texts go through jsonQuoted, so a quote inside one cannot break the JSON. The string
    // signed here is stored unchanged, since any altered byte would make the signature fail to
    // verify.
    std::string data = "{\"orderId\":\"DESKTOP." + randomHex(12) + "\",\"packageName\":" + jsonQuoted(package) +
                       ",\"productId\":" + jsonQuoted(productId) + ",\"purchaseTime\":" + std::to_string(now) +
                       ",\"purchaseState\":0,\"developerPayload\":" + jsonQuoted(payload) + "}";
    std::string signature = sign(keyFile, data);
    std::lock_guard<std::mutex> lock(mutex_);
    if (signature.empty()) {
        status_ = 2;
        engine::logWarning("desktop store: no usable signing key at \"%s\"; purchase of %s failed", keyFile.c_str(),
                    productId.c_str());
        return;
    }
    // Data, signature and status change under one lock, so a poller that sees 6 finds both texts
    // in place.
    data_ = data;
    signature_ = signature;
    status_ = 6;
    engine::log("desktop store: purchase of %s delivered", productId.c_str());
}

bool DesktopStore::isPending() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return pending_;
}

int DesktopStore::status() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return status_;
}

std::string DesktopStore::purchaseData() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return data_;
}

std::string DesktopStore::signature() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return signature_;
}

void DesktopStore::dispose() {
    std::lock_guard<std::mutex> lock(mutex_);
    pending_ = false;
    status_ = 0;
    data_.clear();
    signature_.clear();
}

}  // namespace host
