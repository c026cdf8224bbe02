/*
 * Checks that passwords saved through SecretStore read back unchanged while neither the settings
 * file nor the log shows them. The tests compare two views of one entry: UserDefault gives the
 * stored text, SecretStore the opened value. Writing through UserDefault directly is how they
 * plant old plain values and damaged ones. The fixture's directory and captured log lines are
 * shared by the tests built on it.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "AccountFixture.h"
#include "account/SecretStore.h"

namespace {

// Reads in binary mode so that the bytes are searched exactly as they are on disk.
std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class SecretStoreTest : public AccountFixture {};

TEST_F(SecretStoreTest, RoundTripWithAnOwnerOnlyKeyAndNoPlainTextOnDisk) {
    SecretStore::setProtectedString("AutoLoginPassword", "hunter2&=x");
    // The settings must reach the disk first, since the check below searches the file itself.
    ASSERT_TRUE(engine::UserDefault::shared().flush());
    EXPECT_EQ("hunter2&=x", SecretStore::getProtectedString("AutoLoginPassword"));

    std::string stored = engine::UserDefault::shared().getStringForKey("AutoLoginPassword");
    EXPECT_TRUE(SecretStore::isProtected(stored));
    // Only the letters before the & are searched for: in an XML file the & would be escaped, and a
    // search for the whole password would then miss it.
    EXPECT_EQ(std::string::npos, fileText(dir_ + "/UserDefault.plist").find("hunter2"));

    struct stat st {};
    ASSERT_EQ(0, ::stat(SecretStore::keyFilePath().c_str(), &st));
    // The mask drops the file type bits and leaves the permissions: read and write for the owner,
    // nothing for others.
    EXPECT_EQ(0600u, st.st_mode & 0777);
    EXPECT_EQ(32, st.st_size);
    // A fresh nonce per write: the same password never gives the same text.
    EXPECT_NE(SecretStore::protect("hunter2&=x"), SecretStore::protect("hunter2&=x"));
    for (const auto& line : logLines_) EXPECT_EQ(std::string::npos, line.find("hunter2")) << line;
}

TEST_F(SecretStoreTest, APlainValueIsReadAndStoredProtectedAtTheNextWrite) {
    // Stored without going through SecretStore, so the entry has no protection and must be read as
    // it is.
    engine::UserDefault::shared().setStringForKey("AutoLoginPassword", "oldplain1");
    EXPECT_EQ("oldplain1", SecretStore::getProtectedString("AutoLoginPassword"));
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
    // The tampered case keeps the length and always changes the last character but one: an A there
    // becomes B, and anything else becomes A. The other two cases cut the text short and leave no
    // content after the prefix.
    struct Case {
        const char* name;
        std::string text;
    } cases[] = {
        {"tampered", stored.substr(0, stored.size() - 2) + (stored[stored.size() - 2] == 'A' ? "B=" : "A=")},
        {"truncated", stored.substr(0, 10)},
        {"prefix only", SecretStore::kPrefix},
    };
    for (const auto& c : cases) {
        engine::UserDefault::shared().setStringForKey("AutoLoginPassword", c.text);
        EXPECT_EQ("", SecretStore::getProtectedString("AutoLoginPassword")) << c.name;
    }
    // The key was lost: the stored value cannot open, and nothing crashes.
    engine::UserDefault::shared().setStringForKey("AutoLoginPassword", stored);
    // The intact value was put back just before, so the missing key is the only reason left for it
    // not to open.
    ASSERT_EQ(0, ::unlink(SecretStore::keyFilePath().c_str()));
    EXPECT_EQ("", SecretStore::getProtectedString("AutoLoginPassword"));
    for (const auto& line : logLines_) EXPECT_EQ(std::string::npos, line.find("pw123456")) << line;
}

TEST_F(SecretStoreTest, EmptyStaysEmpty) {
    SecretStore::setProtectedString("AutoLoginPassword", "");
    // A missing entry would return the default "unset", so this tells a stored empty value from no
    // entry at all.
    EXPECT_EQ("", engine::UserDefault::shared().getStringForKey("AutoLoginPassword", "unset"));
    EXPECT_EQ("", SecretStore::getProtectedString("AutoLoginPassword"));
}

TEST(SecretStorePath, FollowsTheUsersConfigurationDirectory) {
    const char* old = std::getenv("XDG_CONFIG_HOME");
    // Copied at once, because the pointer from getenv may no longer be valid after setenv changes
    // the variable.
    std::string saved = old ? old : "";
    ::setenv("XDG_CONFIG_HOME", "/home/someone/.cfg", 1);
    EXPECT_EQ("/home/someone/.cfg/com.marigold.Game/secret.key", SecretStore::keyFilePath());
    ::unsetenv("XDG_CONFIG_HOME");
    std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    // Without a home directory there is no fallback path to compare, so that check is skipped.
    if (!home.empty()) {
        EXPECT_EQ(home + "/.config/com.marigold.Game/secret.key", SecretStore::keyFilePath());
    }
    // If the variable was not set at the start, leaving it unset is already the right state. The
    // checks above use EXPECT, so a failure there still reaches this line.
    if (old) ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
}

}  // namespace
