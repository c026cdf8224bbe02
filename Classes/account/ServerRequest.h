#pragma once

#include <json/json.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/network/HttpClient.h"

namespace engine {
class Node;
}
class CutomWaitingView;

// The one way the game talks to its server: a form-encoded POST to a path
// under the server base URL, the session in the cookie file, a JSON reply
// whose "result" says how it went. Every sender builds its request and reads
// its reply through this helper, so the steps below happen once, in order.
//
// Sending: the body is built from ordered key/value pairs with the values
// form-encoded (a "&" or "=" typed in a free-text field arrives as that
// text); the shared client's connect limit is set to 1800 s before each send;
// the sender is retained until its completion has run; a waiting view is
// shown when the sender asks for one.
//
// Completing, in this order: (1) the sender's waiting view is stopped,
// removed and forgotten; (2) no response: stop; (3) log the tag and status;
// (4) failed transfer (anything but a completed 200): log and run the
// sender's failure action; (5) the body, exactly the bytes received, as text;
// (6) parse as JSON (comments allowed); not JSON: stop, no dialog; (7) read
// "result" and hand the reply to the sender.
//
// Session expiry: for a "send"-mode request that reads "result", the value
// "1" (or the request's own expiry value) means the server no longer knows
// the session: the optional dialog is shown and the game goes to the login
// scene; the sender's reply handler is not run.
//
// A reply without "result", or whose "result" is neither a text nor a number,
// reads as an empty result with hasResult false: it matches no code, so the
// sender takes its "other value" branch. Plain-text replies judge expiry
// themselves: the store session check calls goLoginForExpiredSession() on "1".
//
// Every parsed reply is also written to the log (cut at 2 KiB). The Reply
// handed to a handler, and its response pointer, live only during the call.
class ServerRequest {
  public:
    using Fields = std::vector<std::pair<std::string, std::string>>;
    using CookieMode = engine::HttpRequest::CookieMode;

    // How much of the reply the helper reads before handing it over.
    enum class Read {
        Result,     // steps 6 and 7: JSON object with "result", session rule applies
        Json,       // step 6 only: any JSON value (product list, password recovery)
        PlainText,  // neither: the body as text (version check, store session check)
    };

    struct Reply {
        const engine::HttpResponse* response = nullptr;
        std::string body;
        Json::Value root;
        bool hasResult = false;
        // "result" as text: a string as it is, an integral number in decimal.
        std::string result;
        // "result" as an integer (a string of digits or a number); `otherwise` when it is neither.
        int resultInt(int otherwise = -1) const;
    };

    struct Options {
        std::string path;  // appended to the server base URL
        std::string body;
        std::string tag;
        CookieMode cookieMode = CookieMode::Send;
        Read read = Read::Result;
        // Session expiry (send mode with Read::Result only).
        std::string expiredResult = "1";
        std::string expiredMessage;  // shown before the switch when not empty
        std::string expiredTitle;
        // The waiting view rule: when both are set, a CutomWaitingView is
        // created in *waitingView if it is empty, added to waitingParent at
        // z-order 20 and started; the completion stops and forgets it.
        engine::Node* waitingParent = nullptr;
        engine::RefPtr<CutomWaitingView>* waitingView = nullptr;
    };

    struct Handlers {
        std::function<void(const engine::HttpResponse& response)> onFailure;
        std::function<void(const Reply& reply)> onReply;
        // Runs on session expiry, after the dialog and before the scene switch.
        std::function<void()> onExpired;
        // Runs when a completed reply is not JSON (step 6), for senders whose
        // screen would otherwise wait for good; without it such a reply is dropped.
        std::function<void()> onUnreadable;
    };

    // Form-encoding of one value: letters, digits and "-._~" stay, every other
    // byte becomes %XX.
    static std::string formEncode(const std::string& value);
    // "k1=v1&k2=v2", keys as given, values form-encoded.
    static std::string buildBody(const Fields& fields);

    // The settings key "ServerBaseURL" (default "http://127.0.0.1:8080"),
    // without trailing "/" so that paths can be appended.
    static std::string serverBaseURL();
    static constexpr const char* kServerBaseURLKey = "ServerBaseURL";
    static constexpr const char* kDefaultServerBaseURL = "http://127.0.0.1:8080";
    // The writable directory followed by "/user.cookie".
    static std::string cookieFilePath();

    // Builds, sends and later completes one request for `sender` (may be null).
    static void send(engine::Ref* sender, const Options& options, Handlers handlers);

    // The steps 1 to 7 above for one response; send() runs them on completion.
    // Public so the bad-input tests and the fuzz target can feed any bytes.
    static void complete(const Options& options, const Handlers& handlers,
                         const engine::HttpResponse* response);

    // Parses a reply text; false (and root untouched) when it is not JSON.
    static bool parseJson(const std::string& text, Json::Value& root);

    // What session expiry does after its dialog: SceneControl's login scene.
    // Tests replace it to observe the switch without a running director.
    static void setSessionExpiredAction(std::function<void()> action);
    static void goLoginForExpiredSession();
};
