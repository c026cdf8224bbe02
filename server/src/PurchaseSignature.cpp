/*
 * Reads an RSA public key from text and checks signatures against it with OpenSSL. load() and
 * isPublicKey() share one parser, so a text passes the check exactly when it can be loaded, except
 * the empty text, which load() takes as "no key". load() swaps the key without a lock and so must
 * not overlap verify().
 */
#include "server/src/PurchaseSignature.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <sodium.h>

namespace slotserver {

struct PurchaseSignature::Key {
    explicit Key(EVP_PKEY* k) : pkey(k) {}
    ~Key() { EVP_PKEY_free(pkey); }
    EVP_PKEY* pkey;
};

namespace {

struct ContextDeleter {
    void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};

// Returns a key the caller must free, or null. A "-----BEGIN" anywhere in the text selects PEM;
// anything else must be Base64 of the DER bytes.
EVP_PKEY* parseKey(const std::string& keyText) {
    EVP_PKEY* key = nullptr;
    if (keyText.find("-----BEGIN") != std::string::npos) {
        BIO* bio = BIO_new_mem_buf(keyText.data(), static_cast<int>(keyText.size()));
        if (!bio) return nullptr;
        key = PEM_read_bio_PUBKEY(bio, nullptr, nullptr, nullptr);
        BIO_free(bio);
    } else {
        std::string der;
        if (!PurchaseSignature::base64Decode(keyText, der) || der.empty()) return nullptr;
        // d2i_PUBKEY moves the pointer it is given, hence a separate variable.
        const unsigned char* p = reinterpret_cast<const unsigned char*>(der.data());
        key = d2i_PUBKEY(nullptr, &p, static_cast<long>(der.size()));
    }
    // A store key is RSA; anything else could not have made the signatures we check.
    if (key && EVP_PKEY_base_id(key) != EVP_PKEY_RSA) {
        EVP_PKEY_free(key);
        key = nullptr;
    }
    return key;
}

}  // namespace

PurchaseSignature::PurchaseSignature() = default;
PurchaseSignature::~PurchaseSignature() = default;

bool PurchaseSignature::base64Decode(const std::string& text, std::string& out) {
    std::string clean = text;
    for (char& c : clean)
        if (c == ' ') c = '+';
    std::string bytes(clean.size(), '\0');
    size_t length = 0;
    // With no end pointer passed, a stray character makes the decoding fail instead of ending it
    // early, and `out` keeps its old value. For example " /8=" is read as "+/8=" and gives the two
    // bytes FB FF.
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(&bytes[0]), bytes.size(), clean.data(),
                          clean.size(), "\r\n", &length, nullptr, sodium_base64_VARIANT_ORIGINAL) != 0)
        return false;
    bytes.resize(length);
    out = bytes;
    return true;
}

bool PurchaseSignature::isPublicKey(const std::string& keyText) {
    EVP_PKEY* key = parseKey(keyText);
    // Freeing null is allowed, so a text that did not parse needs no branch.
    EVP_PKEY_free(key);
    return key != nullptr;
}

bool PurchaseSignature::load(const std::string& keyText) {
    key_.reset();
    if (keyText.empty()) return true;
    EVP_PKEY* key = parseKey(keyText);
    if (!key) return false;
    key_ = std::make_unique<Key>(key);
    return true;
}

bool PurchaseSignature::verify(const std::string& data, const std::string& signature) const {
    if (!key_ || signature.empty()) return false;
    std::unique_ptr<EVP_MD_CTX, ContextDeleter> ctx(EVP_MD_CTX_new());
    if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, EVP_sha1(), nullptr, key_->pkey) != 1) return false;
    // The signature is taken as raw bytes, so Base64 has to be decoded before the call. OpenSSL
    // answers 1 for a match, 0 for a mismatch and may answer a negative number for an error, so
    // the result must be compared with 1 and not used as a truth value.
    return EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(signature.data()),
                            signature.size(), reinterpret_cast<const unsigned char*>(data.data()),
                            data.size()) == 1;
}

}  // namespace slotserver
