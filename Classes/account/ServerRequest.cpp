/*
 * Turns a set of request options into a form POST and carries the answer back to the sender's
 * handlers. send() copies the options and handlers into storage that the response callback owns,
 * so control returns to the sender at once and comes back later through complete(). That function
 * works down from transfer to text to JSON to result and ends at the first stage that fails or
 * settles the matter. Senders fill options.body beforehand, for instance with buildBody(), since
 * send() passes it on unchanged. The replaceable expiry action is the only changeable state kept
 * here between requests.
 */
#include "ServerRequest.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <sstream>

#include "app/FileOperation.h"
#include "app/SceneControl.h"
#include "engine/2d/Node.h"
#include "engine/base/Log.h"
#include "engine/base/MessageBox.h"
#include "engine/base/UserDefault.h"
#include "widgets/CutomWaitingView.h"

namespace {

// Kept as a function-local static, so it is constructed on first use and can be set even during
// static initialisation. Empty means the default switch through SceneControl.
std::function<void()>& expiredAction() {
    static std::function<void()> action;
    return action;
}

// Replies are logged for diagnosis, but a huge one must not flood the log.
constexpr size_t kLoggedReplyChars = 2048;

// Gives a numeric result its text form so that it compares equal to the string codes: 1, 1.0 and
// "1" all end as "1". A fraction such as 2.5 becomes "2.5", which resultInt() then rejects.
// Booleans, null, arrays and objects return false and leave out untouched.
bool integralText(const Json::Value& value, std::string& out) {
    if (value.isInt64()) {
        out = std::to_string(value.asInt64());
        return true;
    }
    if (value.isUInt64()) {
        out = std::to_string(value.asUInt64());
        return true;
    }
    if (value.isDouble()) {
        double d = value.asDouble();
        if (std::isfinite(d) && std::floor(d) == d && std::fabs(d) < 1e15) {
            out = std::to_string(static_cast<long long>(d));
            return true;
        }
        std::ostringstream text;
        text << d;
        out = text.str();
        return true;
    }
    return false;
}

void showWaitingView(const ServerRequest::Options& options) {
    if (!options.waitingParent || !options.waitingView) return;
    auto& view = *options.waitingView;
    if (!view) {
        view = CutomWaitingView::create();
        if (!view) return;
        options.waitingParent->addChild(view.get(), 20);
    }
    view->addWaitingAction();
}

void hideWaitingView(const ServerRequest::Options& options) {
    if (!options.waitingView || !*options.waitingView) return;
    // A reference to the sender's own pointer, so clearing it below also empties the sender's copy
    // and the next request creates a fresh view.
    auto& view = *options.waitingView;
    view->removeWaitingAction();
    view->removeFromParent();
    view = nullptr;
}

}  // namespace

int ServerRequest::Reply::resultInt(int otherwise) const {
    if (!hasResult || result.empty()) return otherwise;
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(result.c_str(), &end, 10);
    // The whole text must be a number: "12abc" stops at "a" and gives otherwise. The INT checks
    // matter where long has 64 bits, since "3000000000" parses there without an error yet does not
    // fit an int.
    if (errno != 0 || *end != '\0' || v < INT_MIN || v > INT_MAX) return otherwise;
    return static_cast<int>(v);
}

std::string ServerRequest::formEncode(const std::string& value) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size());
    // The bytes are taken as unsigned so that the shift gives a table index from 0 to 15: byte
    // 0xC3 yields 12 and 3, hence "%C3". A signed char could be negative and index before the
    // table.
    for (unsigned char c : value) {
        bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                    c == '.' || c == '_' || c == '~';
        if (keep) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string ServerRequest::buildBody(const Fields& fields) {
    std::string body;
    for (const auto& field : fields) {
        if (!body.empty()) body += '&';
        body += field.first;
        body += '=';
        body += formEncode(field.second);
    }
    return body;
}

std::string ServerRequest::serverBaseURL() {
    std::string url = engine::UserDefault::shared().getStringForKey(kServerBaseURLKey, kDefaultServerBaseURL);
    if (url.empty()) url = kDefaultServerBaseURL;
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url;
}

std::string ServerRequest::cookieFilePath() {
    return FileOperation::getFilePath() + "/user.cookie";
}

void ServerRequest::setSessionExpiredAction(std::function<void()> action) {
    expiredAction() = std::move(action);
}

void ServerRequest::goLoginForExpiredSession() {
    if (expiredAction()) {
        expiredAction()();
        return;
    }
    if (SceneControl* control = SceneControl::shareScene()) control->goLoginScene();
}

bool ServerRequest::parseJson(const std::string& text, Json::Value& root) {
    Json::CharReaderBuilder builder;
    builder["allowComments"] = true;
    builder["collectComments"] = false;
    builder["stackLimit"] = 200;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value parsed;
    std::string errors;
    bool ok = false;
    try {
        ok = reader->parse(text.data(), text.data() + text.size(), &parsed, &errors);
    } catch (const std::exception&) {
        ok = false;  // nesting beyond the stack limit
    }
    if (ok) root.swap(parsed);
    return ok;
}

void ServerRequest::send(engine::Ref* sender, const Options& options, Handlers handlers) {
    auto* request = new engine::HttpRequest();
    request->setUrl(serverBaseURL() + options.path);
    request->setRequestType(engine::HttpRequest::Type::Post);
    request->setCookieMode(options.cookieMode, cookieFilePath());
    // The callback runs after this function has returned, when the caller's options may be gone,
    // hence the copy. The waitingView pointer is copied as a bare address, so the RefPtr it points
    // to must still exist at completion.
    auto shared = std::make_shared<std::pair<Options, Handlers>>(options, std::move(handlers));
    request->setResponseCallback(sender, [shared](engine::HttpClient*, engine::HttpResponse* response) {
        complete(shared->first, shared->second, response);
    });
    request->setRequestData(options.body);
    request->setTag(options.tag);

    engine::HttpClient* client = engine::HttpClient::getInstance();
    client->setTimeoutForConnect(1800);
    client->send(request);
    request->release();

    showWaitingView(options);
}

void ServerRequest::complete(const Options& options, const Handlers& handlers,
                             const engine::HttpResponse* response) {
    // Done before every early return, so a missing, failed or unreadable reply cannot leave the
    // view on screen.
    hideWaitingView(options);
    if (!response) return;

    const engine::HttpRequest* request = response->getHttpRequest();
    if (request && !request->getTag().empty()) engine::log("%s completed", request->getTag().c_str());
    engine::log("response code: %ld", response->getResponseCode());

    if (!response->isSucceed()) {
        engine::log("response failed");
        engine::log("error buffer: %s", response->getErrorBuffer().c_str());
        if (handlers.onFailure) handlers.onFailure(*response);
        return;
    }

    Reply reply;
    reply.response = response;
    const auto& data = response->getResponseData();
    reply.body.assign(data.begin(), data.end());

    if (options.read == Read::PlainText) {
        if (handlers.onReply) handlers.onReply(reply);
        return;
    }

    if (!parseJson(reply.body, reply.root)) {
        if (handlers.onUnreadable) handlers.onUnreadable();
        return;
    }
    {
        // One line per reply keeps the log readable and costs less than the styled form.
        static const Json::StreamWriterBuilder writer = [] {
            Json::StreamWriterBuilder b;
            b["indentation"] = "";
            b["emitUTF8"] = true;
            return b;
        }();
        std::string shown = Json::writeString(writer, reply.root);
        if (shown.size() > kLoggedReplyChars) shown = shown.substr(0, kLoggedReplyChars) + "…";
        engine::log("%s", shown.c_str());
    }

    if (options.read == Read::Result) {
        // In jsoncpp, indexing by name is valid only on an object or null; a reply such as [1]
        // skips it and keeps hasResult false.
        if (reply.root.isObject()) {
            const Json::Value& result = reply.root["result"];
            if (result.isString()) {
                reply.result = result.asString();
                reply.hasResult = true;
            } else if (integralText(result, reply.result)) {
                reply.hasResult = true;
            }
        }
        // A "1" answered to a request in another cookie mode is an ordinary code and goes to
        // onReply. The mode is read from the request itself, so a response without one never
        // counts as expired.
        bool sessionRule = request && request->getCookieMode() == CookieMode::Send;
        if (sessionRule && reply.hasResult && reply.result == options.expiredResult) {
            if (!options.expiredMessage.empty())
                engine::messageBox(options.expiredMessage, options.expiredTitle);
            if (handlers.onExpired) handlers.onExpired();
            goLoginForExpiredSession();
            return;
        }
    }

    if (handlers.onReply) handlers.onReply(reply);
}
