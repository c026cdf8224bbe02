/*
 * Checks the HTTP client against a scripted local server that records what it received. A request
 * goes to a worker, and its handler runs when the main-thread queue is pumped, so the tests send,
 * pump until a flag is set and then compare. The fixture gives each test its own directory for the
 * cookie file and removes client, queued work and directory afterwards. Covered are delivery
 * order, the meaning of success, limits on time and size, cookie storage, lifetimes and
 * certificate checks.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/base/MainThreadQueue.h"
#include "engine/network/HttpClient.h"
#include "support/ScriptedServer.h"
#include "support/Patience.h"

using engine::HttpClient;
using engine::HttpRequest;
using engine::HttpResponse;
using testsupport::ScriptedServer;

namespace {

// Holds copies of what the handler saw, for use after it returns. The status starts at -1, so a
// reported 0, which a failed connection gives, differs from a handler that never ran.
struct Outcome {
    bool done = false;
    bool succeed = false;
    long status = -1;
    std::string body;
    std::string error;
    std::string tag;
};

class Sender : public engine::Ref {
  public:
    // The flag belongs to the test and has to outlive the object, since the destructor writes
    // through the pointer.
    explicit Sender(bool* destroyed) : destroyed_(destroyed) {}
    ~Sender() override { *destroyed_ = true; }

  private:
    bool* destroyed_;
};

// A file that cannot be opened reads as an empty string.
std::string readAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class HttpClientTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp writes the final name into this array, so it must be writable and not a pointer
        // to a literal.
        char pattern[] = "/tmp/httpclient-XXXXXX";
        dir_ = mkdtemp(pattern);
        cookieFile_ = dir_ + "/user.cookie";
    }
    void TearDown() override {
        // The client goes first, and the drain then runs whatever its shutdown left in the
        // main-thread queue, so nothing is carried over into the next test.
        HttpClient::destroyInstance();
        engine::MainThreadQueue::shared().drain();
        std::string cmd = "rm -rf '" + dir_ + "'";
        ASSERT_EQ(0, std::system(cmd.c_str()));
    }

    // Sends one POST and keeps its outcome in `out`.
    void post(const std::string& url, const std::string& body, Outcome* out,
              HttpRequest::CookieMode mode = HttpRequest::CookieMode::None, engine::Ref* target = nullptr) {
        auto* request = new HttpRequest();
        request->setUrl(url);
        request->setRequestType(HttpRequest::Type::Post);
        request->setRequestData(body);
        request->setTag("test");
        request->setCookieMode(mode, cookieFile_);
        // The handler keeps the bare pointer `out`, so the caller's Outcome has to live until the
        // request has finished or been dropped.
        request->setResponseCallback(target, [out](HttpClient*, HttpResponse* response) {
            out->done = true;
            out->succeed = response->isSucceed();
            out->status = response->getResponseCode();
            out->body = response->getResponseDataString();
            out->error = response->getErrorBuffer();
            out->tag = response->getHttpRequest()->getTag();
        });
        HttpClient::getInstance()->send(request);
        // Gives up this function's reference; the client keeps the request alive until it is done
        // with it.
        request->release();
    }

    std::string dir_;
    std::string cookieFile_;
    ScriptedServer server_;
};

TEST_F(HttpClientTest, PostsTheBodyAsIsAndDeliversOnTheMainThreadInOrder) {
    server_.on("/a", ScriptedServer::reply(200, "{\"result\":\"2\"}"));
    Outcome outcomes[5];
    std::vector<int> order;
    for (int i = 0; i < 5; ++i) {
        auto* request = new HttpRequest();
        request->setUrl(server_.url() + "/a");
        request->setRequestType(HttpRequest::Type::Post);
        // The value holds an ampersand that is already encoded. It must arrive as %26, neither
        // decoded nor encoded a second time.
        request->setRequestData("n=" + std::to_string(i) + "&text=a%26b");
        request->setTag("T" + std::to_string(i));
        request->setResponseCallback(nullptr, [&, i](HttpClient* client, HttpResponse* response) {
            EXPECT_EQ(HttpClient::getInstance(), client);
            outcomes[i].done = true;
            outcomes[i].succeed = response->isSucceed();
            outcomes[i].status = response->getResponseCode();
            outcomes[i].body = response->getResponseDataString();
            outcomes[i].tag = response->getHttpRequest()->getTag();
            order.push_back(i);
        });
        HttpClient::getInstance()->send(request);
        request->release();
    }
    // Nothing has been pumped yet, so no handler has run and all five still count as in flight,
    // however quickly the server replied.
    EXPECT_EQ(5, engine::BackgroundWork::inFlight());
    ASSERT_TRUE(testsupport::pumpUntil([&] { return order.size() == 5; }));
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4}), order);
    EXPECT_EQ(0, engine::BackgroundWork::inFlight());
    auto seen = server_.seen();
    ASSERT_EQ(5u, seen.size());
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ("n=" + std::to_string(i) + "&text=a%26b", seen[i].body);
        EXPECT_TRUE(outcomes[i].succeed);
        EXPECT_EQ(200, outcomes[i].status);
        EXPECT_EQ("{\"result\":\"2\"}", outcomes[i].body);
        EXPECT_EQ("T" + std::to_string(i), outcomes[i].tag);
    }
    // The request went out without an Expect header, so there is no extra round trip before the
    // body.
    EXPECT_EQ(0u, seen[0].headers.count("Expect"));
    EXPECT_EQ("", seen[0].cookie);
}

TEST_F(HttpClientTest, SuccessOnlyForACompletedTransferWithStatus200) {
    // The status decides and not the content: an HTML error page sent with 200 succeeds, and so
    // does an empty body. A 500 or 404 fails but still delivers its body.
    struct Case {
        const char* path;
        ScriptedServer::Reply reply;
        bool succeed;
        long status;
        const char* body;
    } cases[] = {
        {"/html", ScriptedServer::reply(200, "<html><body>Bad gateway</body></html>", "text/html"), true, 200,
         "<html><body>Bad gateway</body></html>"},
        {"/empty", ScriptedServer::reply(200, "", "text/plain"), true, 200, ""},
        {"/error", ScriptedServer::reply(500, "{\"result\":\"2\"}"), false, 500, "{\"result\":\"2\"}"},
        {"/missing", ScriptedServer::reply(404, "gone", "text/plain"), false, 404, "gone"},
    };
    for (const auto& c : cases) {
        server_.on(c.path, c.reply);
        Outcome out;
        post(server_.url() + c.path, "", &out);
        ASSERT_TRUE(testsupport::pumpUntil([&] { return out.done; })) << c.path;
        EXPECT_EQ(c.succeed, out.succeed) << c.path;
        EXPECT_EQ(c.status, out.status) << c.path;
        EXPECT_EQ(c.body, out.body) << c.path;
        // The error text is empty exactly when the request succeeded.
        EXPECT_EQ(c.succeed, out.error.empty()) << c.path;
    }
}

TEST_F(HttpClientTest, RefusedConnectionIsAFailureWithTheErrorText) {
    // The port is read before the server stops, which leaves an address where nothing listens any
    // more.
    int port = server_.port();
    server_.stop();
    Outcome out;
    post("http://127.0.0.1:" + std::to_string(port) + "/a", "x=1", &out);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return out.done; }));
    EXPECT_FALSE(out.succeed);
    EXPECT_EQ(0, out.status);
    EXPECT_FALSE(out.error.empty());
}

TEST_F(HttpClientTest, AReplyThatNeverComesEndsAtTheTransferLimit) {
    ScriptedServer::Reply never;
    never.never = true;
    server_.on("/never", never);
    server_.on("/after", ScriptedServer::reply(200, "ok"));
    // The default is 60 seconds; one second keeps the test short.
    EXPECT_EQ(60, HttpClient::getInstance()->getTimeoutForRead());
    HttpClient::getInstance()->setTimeoutForRead(1);
    Outcome first, second;
    post(server_.url() + "/never", "", &first);
    post(server_.url() + "/after", "", &second);
    // The client works through requests in order, so the second finishing means that the first has
    // ended. Five seconds leave room for the one-second limit.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return second.done; }, std::chrono::seconds(5)));
    EXPECT_TRUE(first.done);
    EXPECT_FALSE(first.succeed);
    EXPECT_NE(std::string::npos, first.error.find("timed out")) << first.error;
    EXPECT_TRUE(second.succeed);
}

TEST_F(HttpClientTest, RepliesAboveTheBodyLimitFail) {
    server_.on("/huge", ScriptedServer::reply(200, std::string(300000, 'x'), "text/plain"));
    // The reply is three times the limit. It fails as a whole, and the body stays empty instead of
    // holding the first 100000 bytes.
    HttpClient::getInstance()->setMaxResponseBytes(100000);
    Outcome out;
    post(server_.url() + "/huge", "", &out);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return out.done; }));
    EXPECT_FALSE(out.succeed);
    EXPECT_TRUE(out.body.empty());
    EXPECT_FALSE(out.error.empty());
}

// Requests speak http and https only, a redirect included: a local file never
// becomes a reply.
TEST_F(HttpClientTest, OtherSchemesAndRedirectsToThemNeverReadAFile) {
    // The server answers with a redirect to a local file, so the second address starts as plain
    // http and changes scheme on the way.
    auto redirect = ScriptedServer::reply(302, "", "text/plain");
    redirect.headers = {{"Location", "file:///etc/hostname"}};
    server_.on("/moved", redirect);
    std::string hostname = readAll("/etc/hostname");
    for (const std::string& url : {std::string("file:///etc/hostname"), server_.url() + "/moved"}) {
        Outcome out;
        post(url, "", &out);
        ASSERT_TRUE(testsupport::pumpUntil([&] { return out.done; }));
        EXPECT_FALSE(out.succeed) << url;
        // The first half matters where the file is missing or empty: searching for an empty string
        // finds a match in any body.
        EXPECT_TRUE(hostname.empty() || out.body.find(hostname) == std::string::npos) << url;
    }
}

TEST_F(HttpClientTest, StoreWritesAnOwnerOnlyJarAndSendCarriesItWithoutRewriting) {
    auto login = ScriptedServer::reply(200, "{\"result\":\"4\"}");
    login.setCookies = {"session=abc123; Path=/"};
    server_.on("/login", login);
    auto update = ScriptedServer::reply(200, "{\"result\":\"2\"}");
    // The update reply tries to change the cookie. Send mode must carry the jar without writing
    // this back, which the check for "changed" confirms.
    update.setCookies = {"session=changed; Path=/"};
    server_.on("/update", update);

    // A stale jar from an earlier session: "store" must not send it.
    {
        std::ofstream stale(cookieFile_);
        // One line of the Netscape cookie format, separated by tabs: domain, subdomain flag, path,
        // secure flag, expiry, name and value. An expiry of 0 marks a session cookie.
        stale << "127.0.0.1\tFALSE\t/\tFALSE\t0\tsession\tstale\n";
    }
    Outcome loginOut, updateOut;
    post(server_.url() + "/login", "username=a&password=b", &loginOut, HttpRequest::CookieMode::Store);
    post(server_.url() + "/update", "", &updateOut, HttpRequest::CookieMode::Send);
    // Waiting for the second request is enough, because requests finish in the order they were
    // sent.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return updateOut.done; }));
    auto seen = server_.seen();
    ASSERT_EQ(2u, seen.size());
    // The login carried no cookie although a stale jar existed; the update then carried the one
    // the login had set.
    EXPECT_EQ("", seen[0].cookie);
    EXPECT_EQ("session=abc123", seen[1].cookie);

    struct stat st {};
    ASSERT_EQ(0, ::stat(cookieFile_.c_str(), &st));
    EXPECT_EQ(0600u, st.st_mode & 0777);
    std::string jar = readAll(cookieFile_);
    EXPECT_NE(std::string::npos, jar.find("abc123"));
    EXPECT_EQ(std::string::npos, jar.find("changed"));
    // The .pending file beside the jar must be gone once the store has finished.
    EXPECT_NE(0, ::access((cookieFile_ + ".pending").c_str(), F_OK));
}

TEST_F(HttpClientTest, AFailedStoreTransferKeepsThePreviousSession) {
    {
        std::ofstream jar(cookieFile_);
        jar << "127.0.0.1\tFALSE\t/\tFALSE\t0\tsession\tkept\n";
    }
    int port = server_.port();
    server_.stop();
    Outcome out;
    post("http://127.0.0.1:" + std::to_string(port) + "/login", "", &out, HttpRequest::CookieMode::Store);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return out.done; }));
    EXPECT_FALSE(out.succeed);
    // The transfer failed before any reply, so the jar from before is still in place and the
    // user's session with it.
    EXPECT_NE(std::string::npos, readAll(cookieFile_).find("kept"));
}

TEST_F(HttpClientTest, TheRequestKeepsItsSenderAliveUntilTheHandlerRan) {
    server_.on("/a", ScriptedServer::reply(200, "{}"));
    bool destroyed = false;
    bool aliveInHandler = false;
    auto* sender = new Sender(&destroyed);
    auto* request = new HttpRequest();
    request->setUrl(server_.url() + "/a");
    request->setRequestType(HttpRequest::Type::Post);
    // Runs while the request still holds the sender, so the flag must be false at this moment.
    request->setResponseCallback(sender, [&](HttpClient*, HttpResponse*) { aliveInHandler = !destroyed; });
    HttpClient::getInstance()->send(request);
    request->release();
    sender->release();  // the sender left the screen before the reply
    // The test has given up both of its references, so what keeps the sender alive now is the
    // request it was given to.
    EXPECT_FALSE(destroyed);
    // Pumping runs the handler and then lets the request go, which releases the sender.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return destroyed; }));
    EXPECT_TRUE(aliveInHandler);
}

TEST_F(HttpClientTest, DestroyingTheClientDropsQueuedRequestsAndReleasesTheirSenders) {
    ScriptedServer::Reply never;
    never.never = true;
    server_.on("/never", never);
    bool destroyed = false;
    auto* sender = new Sender(&destroyed);
    Outcome first, second;
    post(server_.url() + "/never", "", &first, HttpRequest::CookieMode::None, sender);
    post(server_.url() + "/never", "", &second, HttpRequest::CookieMode::None, sender);
    sender->release();
    // Waits until the server has the first request. The shutdown then meets one transfer in
    // progress and one still queued.
    ASSERT_TRUE(server_.waitForRequests(1, testsupport::kPatience));
    HttpClient::destroyInstance();
    // The drain lets the main thread finish what the shutdown handed over. After it the sender is
    // gone, neither handler has run and nothing counts as in flight.
    engine::MainThreadQueue::shared().drain();
    EXPECT_TRUE(destroyed);
    EXPECT_FALSE(first.done);
    EXPECT_FALSE(second.done);
    EXPECT_EQ(0, engine::BackgroundWork::inFlight());
}

}  // namespace

namespace {

// HTTPS runs with the system's certificate store and verification on: a
// server whose certificate no trusted authority signed is refused.
TEST(HttpClientTls, AnUntrustedCertificateIsRefused) {
    char pattern[] = "/tmp/httpclient-tls-XXXXXX";
    std::string dir = mkdtemp(pattern);
    // Makes a self-signed certificate for the local address, valid for one day. The key is left
    // without a passphrase, so the server can load it unattended.
    std::string cmd = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -keyout '" +
                      dir + "/key.pem' -out '" + dir + "/cert.pem' >/dev/null 2>&1";
    // A machine without a working openssl command skips the test instead of failing it.
    if (std::system(cmd.c_str()) != 0) GTEST_SKIP() << "openssl could not make a test certificate";
    {
        // The inner block ends the server's life before the certificate and key files are deleted.
        ScriptedServer server(dir + "/cert.pem", dir + "/key.pem");
        server.on("/a", ScriptedServer::reply(200, "{}"));
        ASSERT_EQ(0u, server.url().find("https://"));
        Outcome out;
        auto* request = new HttpRequest();
        request->setUrl(server.url() + "/a");
        request->setRequestType(HttpRequest::Type::Post);
        request->setResponseCallback(nullptr, [&out](HttpClient*, HttpResponse* response) {
            out.done = true;
            out.succeed = response->isSucceed();
            out.error = response->getErrorBuffer();
        });
        HttpClient::getInstance()->send(request);
        request->release();
        ASSERT_TRUE(testsupport::pumpUntil([&] { return out.done; }));
        EXPECT_FALSE(out.succeed);
        EXPECT_NE(std::string::npos, out.error.find("certificate")) << out.error;
        // The connection ends during the handshake, so the server never sees a request, and
        // nothing of its content was sent.
        EXPECT_EQ(0u, server.seenCount());
        // This test has no fixture to clean up after it, so it shuts the shared client down
        // itself.
        HttpClient::destroyInstance();
    }
    cmd = "rm -rf '" + dir + "'";
    ASSERT_EQ(0, std::system(cmd.c_str()));
}

}  // namespace
