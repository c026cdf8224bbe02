/*
 * Runs ServerRequest against a scripted HTTP server and looks at both ends: the body and headers
 * that the server receives, and the handler, result, dialog or login switch that the reply leads
 * to. Many cases go through run(), which sends one request, waits for the network to be quiet and
 * returns what the handlers saw. The fixture collects login switches, dialogs and log lines for a
 * whole test, so checks after several requests are on running totals.
 */
#include "AccountFixture.h"
#include "account/ServerRequest.h"

using testsupport::ScriptedServer;

namespace {

// Values are escaped so that they cannot be taken for separators: in "fish & chips=good" the
// spaces become %20, '&' becomes %26 and '=' becomes %3D. "ü" goes out as its two UTF-8 bytes,
// %C3%BC. An empty value keeps its key and '=', and no fields at all give an empty body.
TEST(ServerRequestBody, ValuesAreFormEncodedKeysAndOrderKept) {
    struct Case {
        ServerRequest::Fields fields;
        const char* body;
    } cases[] = {
        {{{"username", "Player_01"}, {"password", "abc123"}}, "username=Player_01&password=abc123"},
        {{{"user_totalMoney", "-250.000000"}}, "user_totalMoney=-250.000000"},
        {{{"user_signature", "fish & chips=good"}}, "user_signature=fish%20%26%20chips%3Dgood"},
        {{{"mail", "100%+ü"}}, "mail=100%25%2B%C3%BC"},
        {{{"a", ""}, {"b", "x"}}, "a=&b=x"},
        {{}, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(c.body, ServerRequest::buildBody(c.fields));
}

class ServerRequestTest : public AccountFixture {
  protected:
    // What the handlers of one request saw. Only `result` and `hasResult` are copied into `last`;
    // the body is kept in `lastBody`, so `last.body` is not filled.
    struct Seen {
        int failures = 0;
        int replies = 0;
        ServerRequest::Reply last;
        std::string lastBody;
    };
    // Sends one request to `path` and runs it to completion.
    Seen run(const std::string& path, ServerRequest::CookieMode mode = ServerRequest::CookieMode::Send,
             ServerRequest::Read read = ServerRequest::Read::Result) {
        Seen seen;
        ServerRequest::Options options;
        options.path = path;
        options.body = "k=v";
        options.tag = "Test";
        options.cookieMode = mode;
        options.read = read;
        ServerRequest::Handlers handlers;
        // Both handlers hold `seen` by reference, so run() has to wait for the completion before
        // it returns; a later one would write to a local that is gone.
        handlers.onFailure = [&](const engine::HttpResponse&) { ++seen.failures; };
        handlers.onReply = [&](const ServerRequest::Reply& reply) {
            ++seen.replies;
            seen.last.result = reply.result;
            seen.last.hasResult = reply.hasResult;
            seen.lastBody = reply.body;
        };
        // No sender, no waiting parent and no view: these cases need no scene.
        ServerRequest::send(nullptr, options, std::move(handlers));
        // Read after send(), so this is the timeout on the shared client as the request set it.
        EXPECT_EQ(1800, engine::HttpClient::getInstance()->getTimeoutForConnect());
        // EXPECT and not ASSERT, because gtest's ASSERT macros can only be used in functions that
        // return void.
        EXPECT_TRUE(quiet());
        return seen;
    }
};

TEST_F(ServerRequestTest, CompletionStepsForTheRepliesAServerCanSend) {
    // Replies fall into three groups. Valid JSON reaches onReply even without a usable result: the
    // number 3 is read as "3", while an object, an array root or a missing field gives hasResult
    // false and an empty text. A body that does not parse calls neither handler. Status 500 calls
    // onFailure, although its body would parse.
    struct Case {
        const char* name;
        ScriptedServer::Reply reply;
        int failures, replies;
        bool hasResult;
        const char* result;
    } cases[] = {
        {"text result", ScriptedServer::reply(200, "{\"result\":\"2\",\"userinfo\":{}}"), 0, 1, true, "2"},
        {"number result", ScriptedServer::reply(200, "{\"result\":3}"), 0, 1, true, "3"},
        {"missing result", ScriptedServer::reply(200, "{\"userinfo\":{}}"), 0, 1, false, ""},
        {"object result", ScriptedServer::reply(200, "{\"result\":{\"a\":1}}"), 0, 1, false, ""},
        {"array root", ScriptedServer::reply(200, "[1,2]"), 0, 1, false, ""},
        {"comments allowed", ScriptedServer::reply(200, "// note\n{\"result\":\"5\"}"), 0, 1, true, "5"},
        {"html page", ScriptedServer::reply(200, "<html>Bad gateway</html>", "text/html"), 0, 0, false, ""},
        {"truncated", ScriptedServer::reply(200, "{\"result\":\"2\",\"userinfo\":{\"user"), 0, 0, false, ""},
        {"empty body", ScriptedServer::reply(200, ""), 0, 0, false, ""},
        {"status 500 with body", ScriptedServer::reply(500, "{\"result\":\"2\"}"), 1, 0, false, ""},
    };
    int n = 0;
    for (const auto& c : cases) {
        // A path for each case, case0.php and upwards, keeps one scripted reply from answering for
        // another.
        std::string path = "/kestrel/SlotMachine/case" + std::to_string(n++) + ".php";
        scripted_.on(path, c.reply);
        Seen seen = run(path);
        EXPECT_EQ(c.failures, seen.failures) << c.name;
        EXPECT_EQ(c.replies, seen.replies) << c.name;
        // Without a reply `last` was never filled, so there is nothing to compare.
        if (seen.replies) {
            EXPECT_EQ(c.hasResult, seen.last.hasResult) << c.name;
            EXPECT_EQ(c.result, seen.last.result) << c.name;
        }
    }
    // None of the results above is "1", so no case may end the session or show a dialog.
    EXPECT_TRUE(dialogs_.empty());
    EXPECT_EQ(0, loginSwitches_);
    // One line for the whole table: the 500 logs it, while the bodies that do not parse do not.
    EXPECT_EQ(1, std::count(logLines_.begin(), logLines_.end(), "response failed"));
    EXPECT_NE(logLines_.end(), std::find(logLines_.begin(), logLines_.end(), "Test completed"));
    EXPECT_NE(logLines_.end(), std::find(logLines_.begin(), logLines_.end(), "response code: 500"));
}

TEST_F(ServerRequestTest, ResultOneToASendRequestExpiresTheSession) {
    scripted_.on("/kestrel/SlotMachine/a.php", ScriptedServer::reply(200, "{\"result\":\"1\"}"));
    // The same value as a number: the text "1" and the number 1 both count as expiry.
    scripted_.on("/kestrel/SlotMachine/b.php", ScriptedServer::reply(200, "{\"result\":1}"));
    Seen sendMode = run("/kestrel/SlotMachine/a.php");
    EXPECT_EQ(0, sendMode.replies);
    // The count runs on through the test: 1 after a.php, 2 after b.php, and still 2 after the
    // store request.
    EXPECT_EQ(1, loginSwitches_);
    run("/kestrel/SlotMachine/b.php");
    EXPECT_EQ(2, loginSwitches_);

    // A "store" request (login, registration) reads "1" as its own code.
    Seen storeMode = run("/kestrel/SlotMachine/a.php", ServerRequest::CookieMode::Store);
    // The same a.php reply as at the start; only the cookie mode differs, and now it reaches
    // onReply.
    EXPECT_EQ(1, storeMode.replies);
    EXPECT_EQ("1", storeMode.last.result);
    EXPECT_EQ(2, loginSwitches_);
    EXPECT_TRUE(dialogs_.empty());
}

TEST_F(ServerRequestTest, ExpiryWithItsOwnValueAndDialog) {
    scripted_.on("/kestrel/SlotMachine/guestPinless.php", ScriptedServer::reply(200, "{\"result\":\"8\"}"));
    ServerRequest::Options options;
    options.path = "/kestrel/SlotMachine/guestPinless.php";
    options.tag = "GuestRegister";
    // For this request "8" takes the part that "1" has by default. The message and title below are
    // what the dialog shows at expiry.
    options.expiredResult = "8";
    options.expiredMessage = "Login Timeout";
    options.expiredTitle = "Marigold Server";
    int expired = 0, replies = 0;
    ServerRequest::Handlers handlers;
    handlers.onExpired = [&] {
        ++expired;
        // Checked inside the handler to fix the order: the count is still 0 here and 1 once the
        // request has completed.
        EXPECT_EQ(0, loginSwitches_);  // before the switch
    };
    handlers.onReply = [&](const ServerRequest::Reply&) { ++replies; };
    ServerRequest::send(nullptr, options, handlers);
    ASSERT_TRUE(quiet());
    EXPECT_EQ(1, expired);
    EXPECT_EQ(0, replies);
    EXPECT_EQ(1, loginSwitches_);
    // ASSERT, because the next lines index the first dialog.
    ASSERT_EQ(1u, dialogs_.size());
    EXPECT_EQ("Login Timeout", dialogs_[0].message);
    EXPECT_EQ("Marigold Server", dialogs_[0].title);
}

TEST_F(ServerRequestTest, PlainTextRepliesAreHandedOverAsReceived) {
    scripted_.on("/kestrel/SlotMachine/verfyversion.php", ScriptedServer::reply(200, "1", "text/plain"));
    // The body is the default expiry value and the mode is Send, so only the PlainText read keeps
    // this reply from switching to the login scene.
    Seen seen = run("/kestrel/SlotMachine/verfyversion.php", ServerRequest::CookieMode::Send,
                    ServerRequest::Read::PlainText);
    EXPECT_EQ(1, seen.replies);
    EXPECT_EQ("1", seen.lastBody);
    EXPECT_EQ(0, loginSwitches_);  // plain replies judge "1" themselves
}

TEST_F(ServerRequestTest, ServerBaseUrlIsASettingAndTheCookieFileIsInTheWritableDirectory) {
    // The trailing slash is dropped on reading, so a path that starts with "/" joins on with a
    // single slash.
    engine::UserDefault::shared().setStringForKey("ServerBaseURL", "https://games.example.org:8443/");
    EXPECT_EQ("https://games.example.org:8443", ServerRequest::serverBaseURL());
    // Without the setting the built-in local address is used.
    engine::UserDefault::shared().removeKey("ServerBaseURL");
    EXPECT_EQ("http://127.0.0.1:8080", ServerRequest::serverBaseURL());
    EXPECT_EQ(dir_ + "/user.cookie", ServerRequest::cookieFilePath());
}

TEST_F(ServerRequestTest, RequestCarriesBodyTagAndNoExtraHeaders) {
    scripted_.on("/kestrel/SlotMachine/x.php", ScriptedServer::reply(200, "{\"result\":\"2\"}"));
    run("/kestrel/SlotMachine/x.php");
    auto seen = scripted_.seen();
    // Guards seen[0], and shows that one send makes exactly one request.
    ASSERT_EQ(1u, seen.size());
    EXPECT_EQ("k=v", seen[0].body);
    // count() looks without adding an entry, as operator[] would do for a missing header.
    EXPECT_EQ(0u, seen[0].headers.count("Expect"));
    EXPECT_EQ("application/x-www-form-urlencoded", seen[0].headers["Content-Type"]);
}

}  // namespace
