#pragma once

#include <string>

// Secrets kept in the settings store (the automatic-login password) are
// stored protected: libsodium's authenticated encryption (crypto_secretbox,
// XSalsa20-Poly1305, a fresh random nonce per write) under a device key that
// never enters the settings file.
//
// Stored form: "sb1:" followed by Base64 of nonce + ciphertext. A value
// without that prefix is a plain value written by an older build: it is read
// as it is and stored protected at the next write. A protected value that does
// not open (the key was lost or the text damaged) reads as "", so the player
// simply logs in by hand. The empty text is stored as "" (logout clears it).
//
// Key storage: on the desktop a 32-byte key file "secret.key" in the user's
// configuration directory, $XDG_CONFIG_HOME/com.marigold.Game (or
// ~/.config/com.marigold.Game), created readable by its owner only; with
// neither variable set (as an absolute path), in the writable data directory;
// with no data directory either (or only a relative one), no key, and a secret is not stored at all.
// A key file that is a symbolic link, someone else's, readable or writable by
// others, or in a folder others may write to is refused: it is not used, not
// replaced, and the secret is not stored. A phone build keeps the key in the
// platform keystore behind the same calls.
// Nothing here ever logs a secret.
class SecretStore {
  public:
    static void setProtectedString(const std::string& key, const std::string& plain);
    static std::string getProtectedString(const std::string& key);

    // The stored form of `plain`; "" for "" and when no key is available.
    static std::string protect(const std::string& plain);
    // False when `stored` is protected but does not open.
    static bool unprotect(const std::string& stored, std::string& plain);
    static bool isProtected(const std::string& stored);

    // "" when there is no private place for the key.
    static std::string keyFilePath();
    // Tests point the key file elsewhere; "" returns to the default.
    static void setKeyFilePath(const std::string& path);

    static constexpr const char* kPrefix = "sb1:";
};
