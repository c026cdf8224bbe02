/*
 * Follows a secret from SecretStore into the settings and back: it is stored in UserDefault as
 * protected text and opened again with a key that lies in a file of its own. The fixture cases
 * share a data directory, the settings and the captured log lines; they alter the stored text or
 * the key file, read again, and expect either the secret or an empty string. The place of the key
 * file is tested without the fixture, by changing environment variables and the writable path,
 * which that test puts back at its end.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

#include "AccountFixture.h"
#include "account/SecretStore.h"

namespace {

// Reads in binary so that key bytes come back unchanged. A file that cannot be opened gives an
// empty string, because nothing is inserted into the stream.
std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class SecretStoreTest : public AccountFixture {};

TEST_F(SecretStoreTest, RoundTripWithAnOwnerOnlyKeyAndNoPlainTextOnDisk) {
    SecretStore::setProtectedString("AutoLoginPassword", "hunter2&=x");
    // The search in UserDefault.plist further down reads the disk, so the settings have to be
    // written out first.
    ASSERT_TRUE(engine::UserDefault::shared().flush());
    EXPECT_EQ("hunter2&=x", SecretStore::getProtectedString("AutoLoginPassword"));

    // Read straight from the settings, past SecretStore, to get the text as it is stored.
    std::string stored = engine::UserDefault::shared().getStringForKey("AutoLoginPassword");
    EXPECT_TRUE(SecretStore::isProtected(stored));
    EXPECT_EQ(std::string::npos, fileText(dir_ + "/UserDefault.plist").find("hunter2"));

    struct stat st {};
    // The key file was made by the write above. The mask 0777 drops the file type bits from
    // st_mode, which leaves the permissions: 0600 is read and write for the owner and nothing for
    // others.
    ASSERT_EQ(0, ::stat(SecretStore::keyFilePath().c_str(), &st));
    EXPECT_EQ(0600u, st.st_mode & 0777);
    EXPECT_EQ(32, st.st_size);
    // A fresh nonce per write: the same password never gives the same text.
    EXPECT_NE(SecretStore::protect("hunter2&=x"), SecretStore::protect("hunter2&=x"));
    for (const auto& line : logLines_) EXPECT_EQ(std::string::npos, line.find("hunter2")) << line;
}

TEST_F(SecretStoreTest, APlainValueIsReadAndStoredProtectedAtTheNextWrite) {
    // Written past SecretStore, so the setting holds text without the protection prefix, and the
    // read has to hand it back unchanged.
    engine::UserDefault::shared().setStringForKey("AutoLoginPassword", "oldplain1");
    EXPECT_EQ("oldplain1", SecretStore::getProtectedString("AutoLoginPassword"));
    // Reading and writing back the same value is all that a migration takes: the get returns the
    // plain text and the set stores it protected.
    SecretStore::setProtectedString("AutoLoginPassword",
                                    SecretStore::getProtectedString("AutoLoginPassword"));
    std::string stored = engine::UserDefault::shared().getStringForKey("AutoLoginPassword");
    EXPECT_TRUE(SecretStore::isProtected(stored));
    EXPECT_EQ(std::string::npos, stored.find("oldplain1"));
    EXPECT_EQ("oldplain1", SecretStore::getProtectedString("AutoLoginPassword"));
}

TEST_F(SecretStoreTest, AValueThatDoesNotOpenReadsEmpty) {
    SecretStore::setProtectedString("AutoLoginPassword", "pw123456");
    std::string stored = engine::UserDefault::shared().getStringForKey("AutoLoginPassword");
    // The tampered text keeps its length but ends in "A=" or "B=", chosen so that the next-to-last
    // character differs from the stored one: an 'A' there becomes 'B', and everything else becomes
    // 'A'. The truncated text is the first 10 characters.
    struct Case {
        const char* name;
        std::string text;
    } cases[] = {
        {"tampered", stored.substr(0, stored.size() - 2) + (stored[stored.size() - 2] == 'A' ? "B=" : "A=")},
        {"truncated", stored.substr(0, 10)},
        {"prefix only", SecretStore::kPrefix},
    };
    // Each text is put straight into the settings, so the key stays the one that made `stored` and
    // only the text is at fault.
    for (const auto& c : cases) {
        engine::UserDefault::shared().setStringForKey("AutoLoginPassword", c.text);
        EXPECT_EQ("", SecretStore::getProtectedString("AutoLoginPassword")) << c.name;
    }
    // The key was lost: the stored value cannot open, and nothing crashes.
    engine::UserDefault::shared().setStringForKey("AutoLoginPassword", stored);
    // The intact text was put back first, which leaves the lost key as the only reason for an
    // empty read. It also shows that the key is not served from memory after its file is gone.
    ASSERT_EQ(0, ::unlink(SecretStore::keyFilePath().c_str()));
    EXPECT_EQ("", SecretStore::getProtectedString("AutoLoginPassword"));
    for (const auto& line : logLines_) EXPECT_EQ(std::string::npos, line.find("pw123456")) << line;
}

TEST_F(SecretStoreTest, EmptyStaysEmpty) {
    SecretStore::setProtectedString("AutoLoginPassword", "");
    // The default "unset" tells a stored empty string from a missing key: an empty secret is
    // written as an empty string, not as protected text.
    EXPECT_EQ("", engine::UserDefault::shared().getStringForKey("AutoLoginPassword", "unset"));
    EXPECT_EQ("", SecretStore::getProtectedString("AutoLoginPassword"));
}

TEST(SecretStorePath, FollowsTheUsersConfigurationDirectoryElseTheDataDirectory) {
    // Whether a variable was set is kept apart from its value, since unset and empty have to be
    // restored differently.
    struct Saved {
        const char* name;
        bool had;
        std::string value;
    } saved[] = {{"XDG_CONFIG_HOME", false, ""}, {"HOME", false, ""}};
    // The value is copied into a string because a later setenv may change what getenv's pointer
    // refers to.
    for (auto& v : saved)
        if (const char* now = std::getenv(v.name)) v.had = true, v.value = now;
    std::string oldData = engine::FileUtils::getWritablePath();

    ::setenv("XDG_CONFIG_HOME", "/home/someone/.cfg", 1);
    ::setenv("HOME", "/home/someone", 1);
    EXPECT_EQ("/home/someone/.cfg/com.marigold.Game/secret.key", SecretStore::keyFilePath());
    ::setenv("XDG_CONFIG_HOME", "relative/cfg", 1);
    // A relative XDG_CONFIG_HOME is passed over, and the path falls back to .config under HOME.
    EXPECT_EQ("/home/someone/.config/com.marigold.Game/secret.key", SecretStore::keyFilePath());
    // Neither: the data directory, never a shared folder such as /tmp.
    ::unsetenv("XDG_CONFIG_HOME");
    ::unsetenv("HOME");
    engine::FileUtils::setWritablePath("/home/someone/data");
    EXPECT_EQ("/home/someone/data/secret.key", SecretStore::keyFilePath());
    engine::FileUtils::setWritablePath("");
    // With the data directory empty as well there is no candidate left, and an empty path stands
    // for "no key file".
    EXPECT_EQ("", SecretStore::keyFilePath());
    // No private place at all: the secret is not stored, in the clear or otherwise.
    EXPECT_EQ("", SecretStore::protect("pw123456"));

    engine::FileUtils::setWritablePath(oldData);
    for (auto& v : saved) v.had ? (void)::setenv(v.name, v.value.c_str(), 1) : (void)::unsetenv(v.name);
}

// A key someone else could know or swap is refused: not used, not replaced,
// and the secret is not stored.
TEST_F(SecretStoreTest, AKeyFileOpenToOthersIsRefused) {
    const std::string path = SecretStore::keyFilePath();
    // The folder is everything before the last slash; one case loosens its permissions instead of
    // those of the file.
    const std::string folder = path.substr(0, path.rfind('/'));
    struct Case {
        const char* name;
        std::function<void()> plant;
    };
    // The lambdas run later, when a good key already exists, and each spoils one thing. 0644 lets
    // group and others read, 0620 lets the group write, and the link case moves the key away and
    // leaves a link to the same bytes.
    std::vector<Case> cases = {
        {"readable by others", [&] { ::chmod(path.c_str(), 0644); }},
        {"writable by the group", [&] { ::chmod(path.c_str(), 0620); }},
        {"a symbolic link",
         [&] {
             ::rename(path.c_str(), (dir_ + "/elsewhere.key").c_str());
             ::symlink((dir_ + "/elsewhere.key").c_str(), path.c_str());
         }},
        {"in a folder others may write to", [&] { ::chmod(folder.c_str(), 0777); }},
    };
    // Giving a file to another owner takes root's rights, so this case joins only when the tests
    // run as root.
    if (::geteuid() == 0)
        cases.push_back({"someone else's", [&] { ASSERT_EQ(0, ::chown(path.c_str(), 65534, 65534)); }});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Makes a new key, as the round before removed its own. The key's bytes are noted before
        // the file is spoiled, for the comparison below.
        SecretStore::setProtectedString("AutoLoginPassword", "pw123456");
        std::string stored = engine::UserDefault::shared().getStringForKey("AutoLoginPassword");
        ASSERT_TRUE(SecretStore::isProtected(stored));
        std::string keyBefore = fileText(path);
        c.plant();
        // Cleared here so that a "SecretStore: " line found below can only come from the refused
        // read or write.
        logLines_.clear();
        EXPECT_EQ("", SecretStore::getProtectedString("AutoLoginPassword"));
        SecretStore::setProtectedString("AutoLoginPassword", "pw654321");
        // The refused write replaces the earlier protected text with an empty string; "unset"
        // would mean that the entry was gone.
        EXPECT_EQ("", engine::UserDefault::shared().getStringForKey("AutoLoginPassword", "unset"));
        EXPECT_EQ(keyBefore, fileText(path));  // not replaced either
        bool said = false;
        for (const auto& line : logLines_) said = said || line.find("SecretStore: ") != std::string::npos;
        EXPECT_TRUE(said);
        // Back to a sound key for the next case.
        ::chmod(folder.c_str(), 0700);
        ::unlink(path.c_str());
        ::unlink((dir_ + "/elsewhere.key").c_str());
    }
}

}  // namespace
