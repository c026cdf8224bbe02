#pragma once
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace slotserver {

// The server's HTTP/1.1 front, on Boost.Beast (Asio): a few threads wait on
// every connection at once, so a connection costs a socket and a buffer, not a
// thread. A complete request is answered on the thread that read it, unless
// the owner marks it slow (password hashing): those go to a pool of worker
// threads, so that they never hold up the reading of other connections. It
// owns what a hostile client can do with a connection:
//
// - a request, headers and body, must arrive whole within `requestSeconds` of
//   its first byte, whatever the pace (a byte every few seconds does not keep
//   it alive); a connection waits at most `idleSeconds` for the first byte of
//   a request (a kept-alive one between requests too);
// - headers are bounded in bytes (`headerBytes`, 431) and in count
//   (`headerCount`, 431), bodies in bytes (`bodyBytes`, 413);
// - at most `connections` are open, at most `connectionsPerPeer` from one
//   address (the one over is closed at once); when the server is full, the
//   connection that has been idle longest is closed to make room, and a new
//   connection is refused only when none is idle.
//
// It binds without port sharing: a second server on a taken address fails to
// start instead of taking half the traffic.
class HttpFront {
  public:
    struct Limits {
        int idleSeconds = 5;
        int requestSeconds = 10;
        // How long a stopping server lets kept-alive connections carry one
        // more request before it closes them (see stop()).
        int stopGraceMs = 300;
        size_t headerBytes = 16 * 1024;
        size_t headerCount = 100;
        size_t bodyBytes = 64 * 1024;
        size_t connections = 20000;
        size_t connectionsPerPeer = 512;
        int ioThreads = 4;
        int workers = 32;
    };
    struct Request {
        std::string method, path, query;  // path percent-decoded, query as sent
        std::map<std::string, std::string> headers;  // names in lower case
        std::string body;
        std::string peer;
        std::string header(const std::string& lowerName) const;
    };
    struct Response {
        int status = 200;
        std::string contentType = "text/plain";
        std::string body;
        std::vector<std::pair<std::string, std::string>> headers;
        bool close = false;
        std::string logLine;  // what the logger writes for this reply; empty: method, path and status
    };
    using Handler = std::function<Response(const Request&)>;
    using SlowPredicate = std::function<bool(const Request&)>;
    // Called once per reply with the request (possibly partial, for refusals)
    // and the reply, as the reply is handed to the socket (on the thread that
    // writes it: a logger must not wait on I/O).
    using Logger = std::function<void(const Request&, const Response&)>;

    explicit HttpFront(const Limits& limits);
    ~HttpFront();

    void setHandler(Handler handler) { handler_ = std::move(handler); }
    void setLogger(Logger logger) { logger_ = std::move(logger); }
    void setSlow(SlowPredicate slow) { slow_ = std::move(slow); }
    const SlowPredicate& slow() const { return slow_; }
    const Handler& handler() const { return handler_; }
    const Logger& logger() const { return logger_; }
    // Binds and listens; returns the port, or -1 with `error` (address taken …).
    int bind(const std::string& address, int port, std::string& error);
    // Serves until stop(); false when serving could not start.
    bool run();
    // Stops taking connections and lets the requests being answered finish:
    // each reply goes out with "Connection: close"; a connection waiting for a
    // request may still bring one within Limits::stopGraceMs, and is closed
    // then; run() returns when none is left (after Limits::requestSeconds
    // more at most). Called from outside the server's threads.
    void stop();
    bool isRunning() const { return running_; }
    size_t openConnections() const;

    // Percent-decoding of a path ("+" stays "+"); false for a malformed escape.
    static bool decodePath(const std::string& in, std::string& out);

    class Impl;

  private:
    Limits limits_;
    Handler handler_;
    Logger logger_;
    SlowPredicate slow_;
    std::unique_ptr<Impl> impl_;
    std::atomic<bool> running_{false};
};

}  // namespace slotserver
