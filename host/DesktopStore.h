#pragma once

#include <functional>
#include <mutex>
#include <string>

namespace host {

// The desktop's stand-in for a device store: it takes a purchase, has it
// approved or cancelled, and delivers the purchase data signed as a device
// store signs it, so the game server verifies it exactly as it verifies a
// phone's.
//
// - The purchase data is the store's JSON: "orderId" (a fresh random id per
//   purchase), "packageName", "productId", "purchaseTime" (ms), "purchaseState"
//   0 and "developerPayload" (the text the game passed along).
// - The signature is RSA PKCS#1 v1.5 over SHA-1 of those exact bytes, given
//   as Base64 text (the form a device store hands over). The private key is
//   a PEM file made outside the repository (scripts/setup writes one); the
//   program holds no key of its own. Without a readable key every purchase
//   fails (status 2) and the log says why; the key itself is never logged.
// - Who answers: Approve or Cancel answer every purchase at once (a host
//   option for scripted runs); Ask calls `confirm` when one is installed (the
//   window's dialog) and otherwise keeps the purchase pending (status 0) until
//   answer() is called (the automation script's "store" command).
// - Status: 0 nothing or pending, 2 cancelled or failed, 6 delivered, until
//   dispose() clears the purchase.
class DesktopStore {
  public:
    enum class Answer { Ask, Approve, Cancel };
    // Shows the purchase to the player; true buys.
    using Confirm = std::function<bool(const std::string& productId)>;

    struct Options {
        std::string signingKeyFile;
        Answer answer = Answer::Ask;
        Confirm confirm;
        std::string packageName = "com.marigold.Game";
    };

    DesktopStore() = default;
    explicit DesktopStore(Options options) : options_(std::move(options)) {}

    void setOptions(Options options);
    void begin(const std::string& productId, const std::string& payload);
    // Answers the pending purchase; false when none is pending.
    bool answer(bool approve);
    bool isPending() const;
    int status() const;
    std::string purchaseData() const;
    std::string signature() const;
    void dispose();

    // Parses "approve", "cancel" or "ask".
    static bool parseAnswer(const std::string& text, Answer& out);
    // The default key file: $XDG_CONFIG_HOME (or ~/.config) + "/com.marigold.Game/store/store-private.pem".
    static std::string defaultSigningKeyFile();
    // Base64 of the signature `keyFile`'s key makes over `data`; empty when the
    // key cannot be read or is not an RSA private key.
    static std::string sign(const std::string& keyFile, const std::string& data);

  private:
    void deliver(const std::string& productId, const std::string& payload);

    Options options_;
    mutable std::mutex mutex_;
    bool pending_ = false;
    std::string pendingProduct_;
    std::string pendingPayload_;
    int status_ = 0;
    std::string data_;
    std::string signature_;
};

}  // namespace host
