#pragma once

#include <functional>
#include <string>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace engine {

class HttpClient;
class HttpResponse;

// One request for the shared HttpClient. A request keeps the object that sent
// it alive (it retains the target) until the completion has been delivered, so
// a sender removed from the screen before the reply still gets its completion.
class HttpRequest : public Ref {
  public:
    enum class Type { Get, Post };
    // Store: the transfer starts without cookies and the cookies the server sets
    // replace the cookie file once a reply has arrived. Send: the file's cookies
    // are sent and the file is never rewritten. None: no cookies at all.
    enum class CookieMode { None, Store, Send };
    using Callback = std::function<void(HttpClient* client, HttpResponse* response)>;

    // Returns an autoreleased request; `new HttpRequest()` gives a +1 one.
    static HttpRequest* create();
    HttpRequest() = default;

    void setUrl(const std::string& url) { url_ = url; }
    const std::string& getUrl() const { return url_; }
    void setRequestType(Type type) { type_ = type; }
    Type getRequestType() const { return type_; }
    void setRequestData(const char* data, size_t length) { body_.assign(data, length); }
    void setRequestData(const std::string& body) { body_ = body; }
    const std::string& getRequestData() const { return body_; }
    void setTag(const std::string& tag) { tag_ = tag; }
    const std::string& getTag() const { return tag_; }
    void setCookieMode(CookieMode mode, const std::string& cookieFile) {
        cookieMode_ = mode;
        cookieFile_ = cookieFile;
    }
    CookieMode getCookieMode() const { return cookieMode_; }
    const std::string& getCookieFile() const { return cookieFile_; }

    // The target is retained until the callback has run (or the request is dropped).
    void setResponseCallback(Ref* target, Callback callback);
    Ref* getTarget() const { return target_.get(); }
    const Callback& getCallback() const { return callback_; }
    // Called by the client once the completion has been handled.
    void clearResponseCallback();

  private:
    std::string url_;
    Type type_ = Type::Get;
    std::string body_;
    std::string tag_;
    CookieMode cookieMode_ = CookieMode::None;
    std::string cookieFile_;
    RefPtr<Ref> target_;
    Callback callback_;
};

}  // namespace engine
