#pragma once
#include <memory>
#include <string>

namespace slotserver {

// The store's public key and the one check a store purchase must pass before
// anything is credited: an RSA PKCS#1 v1.5 signature over SHA-1 of the
// purchase data's exact bytes, as a device store signs them.
//
// The key is a setting of the deployment (never part of the source): Base64
// of the DER public key, the form a store console hands out, or the same key
// as PEM text. The key is only read, so one instance serves every request
// thread at once.
class PurchaseSignature {
  public:
    PurchaseSignature();
    ~PurchaseSignature();
    PurchaseSignature(const PurchaseSignature&) = delete;
    PurchaseSignature& operator=(const PurchaseSignature&) = delete;

    // Replaces the key. An empty text unloads it; false (and no key) when the
    // text is not an RSA public key.
    bool load(const std::string& keyText);
    bool loaded() const { return key_ != nullptr; }
    // True only with a key loaded and a signature that key made over `data`.
    bool verify(const std::string& data, const std::string& signature) const;

    // True when `keyText` is a key load() accepts (the options are checked
    // before the server starts).
    static bool isPublicKey(const std::string& keyText);
    // Standard Base64 ("+/", "=" padding); line breaks are skipped and a space
    // is read as the "+" that form decoding turned into one.
    static bool base64Decode(const std::string& text, std::string& out);

  private:
    struct Key;
    std::unique_ptr<Key> key_;
};

}  // namespace slotserver
