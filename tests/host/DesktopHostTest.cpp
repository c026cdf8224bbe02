/*
 * Exercises the desktop host against real resources: files in a temporary folder, a loopback
 * socket, child processes and a freshly made RSA key. The fixture gives each test its own folder,
 * points the engine's writable path and settings there and collects log lines, which logged()
 * searches. Tests that expect an address to be opened swap in a small shell script as the opener;
 * it leaves its arguments in a file that waitForOpened() polls for. Store tests sign with the
 * private half of a TestKey, and purchase signatures are checked with the same pair.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/UserDefault.h"
#include "host/DesktopHost.h"

namespace fs = std::filesystem;

namespace {

class DesktopHostTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Process id and test name make the folder unique, so test processes running side by side
        // do not share files; remove_all drops leftovers from an earlier process that had the same
        // id.
        dir_ = fs::temp_directory_path() / ("desktophost-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        engine::FileUtils::setWritablePath(dir_.string());
        engine::UserDefault::shared().setFilePath((dir_ / "UserDefault.plist").string());
        // The sink captures this fixture, so TearDown must reset it before the fixture is
        // destroyed.
        engine::Log::setSink([this](const std::string& line) { log_.push_back(line); });
    }
    void TearDown() override {
        engine::Log::resetSink();
        fs::remove_all(dir_);
    }
    bool logged(const std::string& part) const {
        for (const std::string& line : log_) {
            if (line.find(part) != std::string::npos) return true;
        }
        return false;
    }
    // An opener that writes its argument count and arguments to a file.
    std::string fakeOpener() {
        fs::path script = dir_ / "opener.sh";
        // The shell's printf reuses its format for every argument, so a single address gives
        // "1|address|". The text is written under another name and then renamed, so the polling
        // test finds either no file or a finished one.
        std::ofstream(script) << "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > \""
                              << (dir_ / "opened.tmp").string() << "\"\nmv \""
                              << (dir_ / "opened.tmp").string() << "\" \"" << (dir_ / "opened").string()
                              << "\"\n";
        fs::permissions(script, fs::perms::owner_all);
        return script.string();
    }
    std::string waitForOpened() {
        fs::path opened = dir_ / "opened";
        // Waits at most 500 times 10 ms, about 5 seconds. If the file never appears, the stream
        // fails to open and the result is an empty string, which fails the caller's comparison.
        for (int i = 0; i < 500 && !fs::exists(opened); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(opened);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    fs::path dir_;
    std::vector<std::string> log_;
};

TEST_F(DesktopHostTest, FilesAndFolders) {
    host::DesktopHost bridge;
    std::string folder = (dir_ / "MapResource" / "MapResource_2").string() + "/";
    // The first call has to create two missing levels; the second finds the folder already there
    // and must still report success.
    EXPECT_TRUE(bridge.createDirIfNotExist(folder));
    EXPECT_TRUE(bridge.createDirIfNotExist(folder));
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_FALSE(bridge.isExistFile(folder + "Lines.plist"));
    std::ofstream(folder + "Lines.plist") << "x";
    EXPECT_TRUE(bridge.isExistFile(folder + "Lines.plist"));
    EXPECT_FALSE(bridge.isExistFile(folder));
    // A plain file standing where a parent folder is needed makes creation fail for any user,
    // which permission bits would not do for root.
    std::ofstream(dir_ / "blocker") << "x";
    EXPECT_FALSE(bridge.createDirIfNotExist((dir_ / "blocker" / "sub").string()));
}

TEST_F(DesktopHostTest, NetworkIsUpExactlyWhenTheServerAcceptsConnections) {
    int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The zeroed address asks for port 0, so the kernel picks a free port and getsockname reads
    // back which one.
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(::listen(listener, 4), 0);
    socklen_t length = sizeof(address);
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    int port = ntohs(address.sin_port);

    host::DesktopHost bridge;
    engine::UserDefault::shared().setStringForKey("ServerBaseURL",
                                                  "http://127.0.0.1:" + std::to_string(port));
    // The kernel completes connections into the listen backlog, so the test needs no accept call
    // and no server thread.
    EXPECT_TRUE(bridge.checkNetWorkAvailable());
    ::close(listener);
    // Once the listener is closed the same port refuses connections, so the same host object must
    // try again instead of repeating its earlier answer.
    EXPECT_FALSE(bridge.checkNetWorkAvailable());
    engine::UserDefault::shared().setStringForKey("ServerBaseURL", "not a url:://");
    EXPECT_FALSE(bridge.checkNetWorkAvailable());
}

// A missing port follows the scheme, 80 for http and 443 for https; the brackets of an IPv6
// address and the user part before @ are stripped. An empty host, port 0 and port 70000, above the
// limit of 65535, are refused.
TEST(DesktopHostUrl, HostAndPortOfServerAddresses) {
    struct Case {
        const char* url;
        bool ok;
        const char* host;
        int port;
    } cases[] = {
        {"http://127.0.0.1:8080", true, "127.0.0.1", 8080},
        {"http://game.example.org/kestrel", true, "game.example.org", 80},
        {"https://game.example.org", true, "game.example.org", 443},
        {"http://[::1]:9000/", true, "::1", 9000},
        {"http://user@host:81", true, "host", 81},
        {"http://:8080", false, "", 0},
        {"http://host:0", false, "", 0},
        {"http://host:70000", false, "", 0},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so a value left by the previous address cannot pass for a parsed
        // one.
        std::string hostName;
        int port = 0;
        EXPECT_EQ(host::DesktopHost::hostAndPortOfUrl(c.url, hostName, port), c.ok) << c.url;
        if (c.ok) {
            EXPECT_EQ(hostName, c.host) << c.url;
            EXPECT_EQ(port, c.port) << c.url;
        }
    }
}

// The country is taken from the locale, de_DE.UTF-8 giving DE; LC_ALL and LC_MESSAGES are cleared
// because they outrank LANG in the usual lookup.
TEST_F(DesktopHostTest, DeviceTextKeepsOneGeneratedId) {
    ::setenv("LANG", "de_DE.UTF-8", 1);
    ::unsetenv("LC_ALL");
    ::unsetenv("LC_MESSAGES");
    std::string text = host::DesktopHost().getAndroidDeviceId();
    std::string id = host::DesktopHost::deviceId();
    ASSERT_EQ(id.size(), 32u);
    EXPECT_EQ(text.find("appId=com.marigold.Game,model="), 0u) << text;
    EXPECT_NE(text.find(",systemVersion="), std::string::npos);
    EXPECT_NE(text.find(",deviceId=" + id + ",appVersion=1.0.0,Country=DE"), std::string::npos) << text;
    // A new host object must report the same text, so the id has to outlive the object that first
    // produced it.
    EXPECT_EQ(host::DesktopHost().getAndroidDeviceId(), text);

    std::ifstream stored(dir_ / "device.id");
    std::string kept;
    stored >> kept;
    EXPECT_EQ(kept, id);

    // A damaged id file gives a fresh id, kept from then on.
    std::ofstream(dir_ / "device.id") << "garbage";
    std::string fresh = host::DesktopHost::deviceId();
    EXPECT_EQ(fresh.size(), 32u);
    EXPECT_NE(fresh, id);
    EXPECT_EQ(host::DesktopHost::deviceId(), fresh);
}

TEST_F(DesktopHostTest, UrlReachesTheOpenerAsOneArgumentAndOnlyWebAddressesAreOpened) {
    host::DesktopHost::Options options;
    options.opener = fakeOpener();
    host::DesktopHost bridge(options);

    // A shell would split this at the spaces and semicolon and expand the $(...) part; a count of
    // 1 with the text unchanged shows that the address was handed over as a plain argument.
    const std::string url = "https://example.org/rate?a=1&b=$(touch pwned); echo 'x'";
    bridge.openUrl(url);
    EXPECT_EQ(waitForOpened(), "1|" + url + "|");
    EXPECT_FALSE(fs::exists(dir_ / "pwned"));

    // The earlier result must go first, or the absence check at the end would find it.
    fs::remove(dir_ / "opened");
    bridge.openUrl("file:///etc/passwd");
    bridge.openUrl("--help");
    EXPECT_TRUE(logged("only http and https"));
    // The opener runs as a separate process, so a wrongly started one gets 100 ms to leave its
    // file before the check.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(fs::exists(dir_ / "opened"));
}

TEST_F(DesktopHostTest, WithoutOpenerTheUrlIsLogged) {
    host::DesktopHost::Options options;
    options.opener = "";
    // Copied into a string because the pointer from getenv may not survive the setenv that
    // follows. The search path is then narrowed to the test's folder, which holds no xdg-open, and
    // put back before the expectation.
    std::string path = ::getenv("PATH") ? ::getenv("PATH") : "";
    ::setenv("PATH", dir_.string().c_str(), 1);
    host::DesktopHost bridge(options);
    bridge.openUrl("https://example.org/");
    ::setenv("PATH", path.c_str(), 1);
    EXPECT_TRUE(logged("no xdg-open"));
}

TEST_F(DesktopHostTest, WebViewOpensThePageInTheBrowserOrLogsWhenHeadless) {
    host::DesktopHost::Options options;
    options.opener = fakeOpener();
    // Display detection is switched off and the answer given by hand, so the result does not
    // depend on where the test runs.
    options.detectDisplay = false;
    options.hasDisplay = false;
    host::DesktopHost headless(options);
    headless.displayWebView(0, 0, 480, 320);
    headless.updateURL("https://example.org/paypal");
    EXPECT_TRUE(logged("headless"));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(fs::exists(dir_ / "opened"));

    options.hasDisplay = true;
    host::DesktopHost windowed(options);
    // An address given before displayWebView is only logged; the page has to be shown first.
    windowed.updateURL("https://example.org/early");
    EXPECT_TRUE(logged("no web view shown"));
    windowed.displayWebView(0, 0, 480, 320);
    windowed.updateURL("https://example.org/paypal");
    EXPECT_EQ(waitForOpened(), "1|https://example.org/paypal|");
    windowed.removeWebView();
}

// A store key pair made for the test, the private half in a PEM file as
// the setup script leaves it.
struct TestKey {
    // Owned by this struct and freed in its destructor.
    EVP_PKEY* key = EVP_RSA_gen(2048);
    ~TestKey() { EVP_PKEY_free(key); }
    void writePrivate(const fs::path& path) const {
        FILE* f = std::fopen(path.c_str(), "wb");
        // The null cipher and passphrase arguments write the key unencrypted, so it can be loaded
        // without a prompt.
        PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr);
        std::fclose(f);
    }
    // Decodes the signature and checks it as RSA with SHA-1 over the exact bytes of data, so even
    // a reordered field or changed space in the purchase text makes it fail.
    bool verifies(const std::string& data, const std::string& signatureBase64) const {
        std::string raw(signatureBase64.size(), '\0');
        int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(&raw[0]),
                                reinterpret_cast<const unsigned char*>(signatureBase64.data()),
                                static_cast<int>(signatureBase64.size()));
        // EVP_DecodeBlock returns -1 for malformed base64 and 0 for empty input; neither can be a
        // signature.
        if (n <= 0) return false;
        size_t padding = 0;
        // EVP_DecodeBlock counts padding as decoded bytes. A 2048-bit signature has 256 bytes,
        // which encode to 344 characters ending in two = signs; decoding reports 258, and taking
        // off 2 restores the 256 that verification needs.
        for (size_t i = signatureBase64.size(); i > 0 && signatureBase64[i - 1] == '='; --i) ++padding;
        raw.resize(static_cast<size_t>(n) - padding);
        EVP_MD_CTX* ctx = EVP_MD_CTX_new();
        bool ok = EVP_DigestVerifyInit(ctx, nullptr, EVP_sha1(), nullptr, key) == 1 &&
                  EVP_DigestVerify(ctx, reinterpret_cast<const unsigned char*>(raw.data()), raw.size(),
                                   reinterpret_cast<const unsigned char*>(data.data()), data.size()) == 1;
        EVP_MD_CTX_free(ctx);
        return ok;
    }
};

TEST_F(DesktopHostTest, StoreDeliversSignedPurchasesOnlyWhenApproved) {
    TestKey key;
    key.writePrivate(dir_ / "store.pem");
    host::DesktopHost::Options options;
    options.store.signingKeyFile = (dir_ / "store.pem").string();
    host::DesktopHost bridge(options);

    // Nobody answered yet: the purchase waits.
    bridge.goShopping("coins_5", "appId=x", "KEY");
    EXPECT_TRUE(bridge.store().isPending());
    // The status reads 0 while a purchase waits or after it is disposed of, 6 once approved and 2
    // once cancelled.
    EXPECT_EQ(bridge.getPurchaseStatus(), 0);
    EXPECT_TRUE(bridge.store().answer(true));
    // The first answer settled the purchase, so a second has nothing to act on and returns false.
    EXPECT_FALSE(bridge.store().answer(true));
    ASSERT_EQ(bridge.getPurchaseStatus(), 6);
    const std::string first = bridge.getPurchase();
    EXPECT_NE(first.find("\"productId\":\"coins_5\""), std::string::npos);
    EXPECT_NE(first.find("\"purchaseState\":0"), std::string::npos);
    EXPECT_NE(first.find("\"developerPayload\":\"appId=x\""), std::string::npos);
    EXPECT_TRUE(key.verifies(first, bridge.getSignature()));
    EXPECT_FALSE(logged("PRIVATE KEY"));
    bridge.googlePlayDispose();
    EXPECT_EQ(bridge.getPurchaseStatus(), 0);
    EXPECT_EQ(bridge.getPurchase(), "");

    // Every purchase is an order of its own.
    bridge.goShopping("coins_5", "appId=x", "KEY");
    bridge.store().answer(true);
    // The difference must fall within the first 30 characters; one further along in the text would
    // not satisfy this check.
    EXPECT_NE(bridge.getPurchase().substr(0, 30), first.substr(0, 30));
    bridge.googlePlayDispose();

    // A cancel delivers nothing.
    bridge.goShopping("coins_5", "appId=x", "KEY");
    bridge.store().answer(false);
    EXPECT_EQ(bridge.getPurchaseStatus(), 2);
    EXPECT_EQ(bridge.getPurchase(), "");
}

TEST_F(DesktopHostTest, StoreIsAnsweredByItsOptionOrDialogAndFailsWithoutAKey) {
    TestKey key;
    key.writePrivate(dir_ / "store.pem");
    struct Case {
        host::DesktopStore::Answer answer;
        int confirmAnswer;  // -1: no dialog
        std::string keyFile;
        int status;
    } cases[] = {
        {host::DesktopStore::Answer::Approve, -1, "store.pem", 6},
        {host::DesktopStore::Answer::Cancel, -1, "store.pem", 2},
        {host::DesktopStore::Answer::Ask, 1, "store.pem", 6},
        {host::DesktopStore::Answer::Ask, 0, "store.pem", 2},
        {host::DesktopStore::Answer::Approve, -1, "missing.pem", 2},
        {host::DesktopStore::Answer::Approve, -1, "UserDefault.plist", 2},
    };
    // The last case names the settings file as its key file, so the settings are flushed first:
    // that case is about a file without a key, while missing.pem covers an absent one.
    engine::UserDefault::shared().flush();
    for (const Case& c : cases) {
        host::DesktopHost::Options options;
        options.store.signingKeyFile = (dir_ / c.keyFile).string();
        options.store.answer = c.answer;
        // Declared before the host, as the confirm callback writes into it by reference and must
        // not outlive it.
        std::string asked;
        if (c.confirmAnswer >= 0) {
            options.store.confirm = [&](const std::string& product) {
                asked = product;
                return c.confirmAnswer == 1;
            };
        }
        host::DesktopHost bridge(options);
        bridge.goShopping("chips_1", "d", "KEY");
        EXPECT_EQ(bridge.getPurchaseStatus(), c.status) << c.keyFile << " " << c.confirmAnswer;
        // No case calls answer(), so the option, the dialog or the key failure must have settled
        // the purchase by the time goShopping returns.
        EXPECT_FALSE(bridge.store().isPending());
        // The dialog must be given the product being bought; without a dialog the string stays
        // empty.
        EXPECT_EQ(asked, c.confirmAnswer >= 0 ? "chips_1" : "");
    }
}

}  // namespace
