/*
 * Encrypts short secrets with a key kept in a file on the device and stores the result in the user
 * settings. setProtectedString goes through protect and getProtectedString through unprotect, and
 * both get the key from deviceKey, which reads the file or, for protect alone, creates it. A
 * stored value starts with kPrefix, followed by the encoded nonce, authentication tag and
 * ciphertext. keyMutex covers the path override and the reading or making of the key within the
 * process; other processes are handled by how the file is linked into place.
 */
#include "SecretStore.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "app/SaveData.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/UserDefault.h"

namespace {

// Not recursive: deviceKey calls keyFilePath while holding it, so keyFilePath must not lock it
// again.
std::mutex keyMutex;
std::string keyPathOverride;

// Whether `st` is this user's own and nobody else may read or change it.
bool ownerOnly(const struct stat& st, mode_t others) {
    // `others` lists the permission bits that must be absent. A key file of mode 0644 masked with
    // 077 leaves 044 and is refused; a folder of mode 0755 masked with 022 leaves 0 and passes.
    return st.st_uid == ::geteuid() && (st.st_mode & others) == 0;
}

// Missing is kept apart from Refused because only a missing file may be created.
enum class KeyRead { Read, Missing, Refused };

// A key file that is a link, not this user's own, or open to anyone else
// (its folder writable by others included) may be known or swapped by
// someone else: it is refused, not used and not replaced.
KeyRead readKey(const std::string& path, unsigned char* key) {
    size_t slash = path.rfind('/');
    struct stat folder {};
    // lstat does not follow a link, so a linked folder fails the S_ISDIR test. A folder that does
    // not exist passes on to open, which reports the file as missing.
    if (slash != std::string::npos && slash > 0 && ::lstat(path.substr(0, slash).c_str(), &folder) == 0 &&
        (!S_ISDIR(folder.st_mode) || !ownerOnly(folder, S_IWGRP | S_IWOTH))) {
        engine::logWarning("SecretStore: the key's folder for %s is not this user's own", path.c_str());
        return KeyRead::Refused;
    }
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        if (errno == ENOENT) return KeyRead::Missing;
        engine::logWarning("SecretStore: refused the key file %s (%s)", path.c_str(),
                           errno == ELOOP ? "a symbolic link" : "cannot be read");
        return KeyRead::Refused;
    }
    struct stat st {};
    // The open descriptor is examined, not the path, so the file checked is the very one read
    // below even if the path changes in between.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || !ownerOnly(st, 077)) {
        ::close(fd);
        engine::logWarning("SecretStore: refused the key file %s: not this user's own or open to others",
                           path.c_str());
        return KeyRead::Refused;
    }
    ssize_t n = ::read(fd, key, crypto_secretbox_KEYBYTES);
    unsigned char extra;
    // The extra read must find the end of the file, so a file longer than the 32-byte key is
    // refused just like a shorter one.
    bool exact = n == static_cast<ssize_t>(crypto_secretbox_KEYBYTES) && ::read(fd, &extra, 1) == 0;
    ::close(fd);
    if (!exact) engine::logWarning("SecretStore: the key file %s is damaged", path.c_str());
    return exact ? KeyRead::Read : KeyRead::Refused;
}

bool makeDirectories(const std::string& dir) {
    // Starting at 1 skips the leading slash. "/a/b" makes "/a" at the second slash and "/a/b" at
    // the end; folders already there are accepted and keep their mode.
    for (size_t i = 1; i <= dir.size(); ++i) {
        if (i == dir.size() || dir[i] == '/') {
            std::string part = dir.substr(0, i);
            if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
        }
    }
    return true;
}

// Creates the key file owner-only and atomically: written to a private
// temporary file and linked into place, so two processes starting at once
// end up with one key.
bool createKey(const std::string& path, unsigned char* key) {
    size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0 && !makeDirectories(path.substr(0, slash))) return false;
    crypto_secretbox_keygen(key);
    // The temporary file sits beside the final one because a hard link cannot cross file systems.
    // mkstemp replaces the six X in place, hence the writable, NUL-ended copy.
    std::string temp = path + ".XXXXXX";
    std::vector<char> name(temp.begin(), temp.end());
    name.push_back('\0');
    int fd = ::mkstemp(name.data());
    if (fd < 0) return false;
    // The key is written in full and synced before it gets its final name, so a reader does not
    // find a partial file there.
    bool ok =
        ::fchmod(fd, 0600) == 0 &&
        ::write(fd, key, crypto_secretbox_KEYBYTES) == static_cast<ssize_t>(crypto_secretbox_KEYBYTES) &&
        ::fsync(fd) == 0;
    ::close(fd);
    // link fails when the path already exists, where rename would replace the key another process
    // may already be using.
    if (ok && ::link(name.data(), path.c_str()) != 0) ok = false;
    ::unlink(name.data());
    // readKey overwrites the key generated above, so the caller gets the one that is on disk.
    if (!ok) return readKey(path, key) == KeyRead::Read;  // someone else made it first
    return true;
}

// `create` is false when opening a stored value: a newly made key could not open anything
// encrypted before it.
bool deviceKey(unsigned char* key, bool create) {
    if (sodium_init() < 0) return false;
    std::lock_guard<std::mutex> lock(keyMutex);
    std::string path = SecretStore::keyFilePath();
    if (path.empty()) {
        if (create) engine::logWarning("SecretStore: no private folder for the key");
        return false;
    }
    KeyRead read = readKey(path, key);
    if (read == KeyRead::Read) return true;
    if (!create || read == KeyRead::Refused) return false;
    if (createKey(path, key)) return true;
    engine::logWarning("SecretStore: cannot create the key file %s", path.c_str());
    return false;
}

}  // namespace

// The override comes first, then XDG_CONFIG_HOME, HOME and the data directory. Relative values are
// passed over, since they would depend on the working directory; an empty result means there is no
// place for a key.
std::string SecretStore::keyFilePath() {
    if (!keyPathOverride.empty()) return keyPathOverride;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/')
        return std::string(xdg) + "/com.marigold.Game/secret.key";
    if (const char* home = std::getenv("HOME"); home && *home == '/')
        return std::string(home) + "/.config/com.marigold.Game/secret.key";
    // No configuration folder: the data directory, the user's own, never a shared one.
    const std::string& data = engine::FileUtils::getWritablePath();
    return data.empty() || data[0] != '/' ? std::string() : data + "secret.key";
}

void SecretStore::setKeyFilePath(const std::string& path) {
    std::lock_guard<std::mutex> lock(keyMutex);
    // An empty path removes the override and brings back the default search.
    keyPathOverride = path;
}

bool SecretStore::isProtected(const std::string& stored) {
    return stored.compare(0, 4, kPrefix) == 0;
}

std::string SecretStore::protect(const std::string& plain) {
    if (plain.empty()) return "";
    unsigned char key[crypto_secretbox_KEYBYTES];
    if (!deviceKey(key, true)) return "";
    // The box holds a 24-byte nonce, a 16-byte tag and the ciphertext, which is as long as the
    // plain text: a 10-character password gives 50 bytes.
    std::vector<unsigned char> box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size());
    unsigned char* nonce = box.data();
    // A nonce must not repeat under one key, so a new random one is drawn per call and stored in
    // front, where unprotect finds it. The same text therefore gives a different result each time.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(box.data() + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(plain.data()), plain.size(), nonce, key);
    sodium_memzero(key, sizeof key);
    return std::string(kPrefix) + SaveData(box.data(), box.size());
}

bool SecretStore::unprotect(const std::string& stored, std::string& plain) {
    // A value without the prefix is taken as plain text and returned as it is, which counts as
    // success.
    if (!isProtected(stored)) {
        plain = stored;
        return true;
    }
    std::string box = ParseData(stored.substr(4));
    const size_t overhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
    unsigned char key[crypto_secretbox_KEYBYTES];
    // The size is tested first, as box.size() - overhead below would wrap around for fewer than 40
    // bytes. Exactly 40 is allowed and stands for an empty text.
    if (box.size() < overhead || !deviceKey(key, false)) {
        plain.clear();
        return false;
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(box.data());
    std::vector<unsigned char> out(box.size() - overhead);
    // The length passed includes the tag but not the nonce. Opening fails if the key differs or a
    // byte was altered, and plain then ends up empty.
    bool ok = crypto_secretbox_open_easy(out.data(), bytes + crypto_secretbox_NONCEBYTES,
                                         box.size() - crypto_secretbox_NONCEBYTES, bytes, key) == 0;
    sodium_memzero(key, sizeof key);
    plain = ok ? std::string(out.begin(), out.end()) : std::string();
    if (!out.empty()) sodium_memzero(out.data(), out.size());
    return ok;
}

void SecretStore::setProtectedString(const std::string& key, const std::string& plain) {
    std::string stored = protect(plain);
    if (!plain.empty() && stored.empty()) {
        // Without a key the secret is not kept at all rather than kept in the clear.
        engine::logWarning("SecretStore: no device key, \"%s\" not saved", key.c_str());
    }
    // When protecting failed, this writes an empty string over any older value, so an outdated
    // secret does not remain. Flushing the settings is left to the caller.
    engine::UserDefault::shared().setStringForKey(key, stored);
}

std::string SecretStore::getProtectedString(const std::string& key) {
    std::string plain;
    // A value that cannot be opened is returned as an empty string, the same as one never saved;
    // only the log tells them apart.
    if (!unprotect(engine::UserDefault::shared().getStringForKey(key, ""), plain))
        engine::logWarning("SecretStore: \"%s\" could not be opened", key.c_str());
    return plain;
}
