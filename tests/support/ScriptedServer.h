#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/Patience.h"

namespace httplib {
class Server;
}

namespace testsupport {

// A small HTTP server on 127.0.0.1 with an ephemeral port that answers each
// path with a scripted reply and records every request it saw. It exists for
// the replies a real game server rarely sends (an HTML page with status 200, a
// 500 with a body, a reply that never comes, one that never ends, a redirect).
class ScriptedServer {
  public:
    struct Reply {
        int status = 200;
        std::string body;
        std::string contentType = "application/json";
        std::vector<std::string> setCookies;  // full Set-Cookie values
        bool never = false;                   // hold the connection until the server stops
        std::vector<std::pair<std::string, std::string>> headers;  // more reply headers
        // The body sent again and again (chunked) until the client hangs up or
        // kEndlessLimit bytes went out: a reply that never ends.
        bool endless = false;
    };
    static constexpr size_t kEndlessLimit = size_t(1) << 30;
    struct Seen {
        std::string path;  // with the query, if any
        std::string body;
        std::string cookie;  // the Cookie header, "" when none
        std::map<std::string, std::string> headers;
    };
    using Script = std::function<Reply(const Seen& request)>;
    static Reply reply(int status, std::string body, std::string contentType = "application/json") {
        Reply r;
        r.status = status;
        r.body = std::move(body);
        r.contentType = std::move(contentType);
        return r;
    }

    ScriptedServer();
    // An HTTPS server with the given PEM certificate and key.
    ScriptedServer(const std::string& certFile, const std::string& keyFile);
    ~ScriptedServer();

    // Replies for one path (matched with its query string); later calls replace earlier ones.
    void on(const std::string& path, Reply reply);
    void on(const std::string& path, Script script);
    // The base URL, "http://127.0.0.1:PORT".
    std::string url() const;
    int port() const { return port_; }

    std::vector<Seen> seen() const;
    size_t seenCount() const;
    // Bounded wait for at least `count` requests.
    bool waitForRequests(size_t count, std::chrono::milliseconds limit);

    void stop();

  private:
    void start();
    bool stopping() const;
    std::unique_ptr<httplib::Server> server_;
    std::string scheme_ = "http";
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::map<std::string, Script> scripts_;
    std::vector<Seen> seen_;
    bool stopping_ = false;
};

// Runs the main thread queue until `done` is true or `limit` passes.
bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = kPatience);

}  // namespace testsupport
