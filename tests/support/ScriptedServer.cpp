/*
 * Answers GET and POST requests from a table of scripts, on the HTTP library's threads, while the
 * test thread adds scripts and reads what was seen. mutex_ guards scripts_, seen_ and stopping_,
 * and changed_ wakes both a test waiting for requests and replies being held back. The
 * constructors return with the port bound, and stop() releases held replies before it joins the
 * listening thread. pumpUntil() stands apart from the server and runs queued main thread work on
 * the calling thread.
 */
#include "support/ScriptedServer.h"

#include <httplib.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include "engine/base/MainThreadQueue.h"

namespace testsupport {

ScriptedServer::ScriptedServer() : server_(std::make_unique<httplib::Server>()) {
    start();
}

ScriptedServer::ScriptedServer(const std::string& certFile, const std::string& keyFile)
    : server_(std::make_unique<httplib::SSLServer>(certFile.c_str(), keyFile.c_str())), scheme_("https") {
    start();
}

void ScriptedServer::start() {
    auto handle = [this](const httplib::Request& request, httplib::Response& response) {
        Seen seen;
        // The target keeps its query, so a script for "/list" does not answer "/list?tab=1".
        seen.path = request.target;
        seen.body = request.body;
        seen.cookie = request.get_header_value("Cookie");
        // A header sent twice keeps only the value visited last.
        for (const auto& header : request.headers) seen.headers[header.first] = header.second;
        Script script;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            seen_.push_back(seen);
            auto it = scripts_.find(request.target);
            // Copied under the lock and called outside it, so a script may itself call on() or
            // seenCount() without deadlock. Scripts for parallel requests can overlap.
            if (it != scripts_.end()) script = it->second;
        }
        // Requests are announced before they are answered, so waitForRequests() can return while
        // the client still has no reply.
        changed_.notify_all();
        Reply reply;
        if (script) {
            reply = script(seen);
        } else {
            reply.status = 404;
            reply.body = "no script";
            reply.contentType = "text/plain";
        }
        if (reply.never) {
            std::unique_lock<std::mutex> lock(mutex_);
            // Occupies a server thread until stop() sets the flag.
            changed_.wait(lock, [this] { return stopping_; });
            return;
        }
        for (const auto& cookie : reply.setCookies) response.headers.emplace("Set-Cookie", cookie);
        for (const auto& header : reply.headers) response.headers.emplace(header.first, header.second);
        response.status = reply.status;
        // An empty body is sent the ordinary way, since repeating it would never bring the byte
        // count to the limit.
        if (reply.endless && !reply.body.empty()) {
            // Shared because the provider runs after this handler has returned, and its copies
            // must count together.
            auto sent = std::make_shared<size_t>(0);
            std::string piece = reply.body;
            response.set_chunked_content_provider(reply.contentType,
                                                  [this, piece, sent](size_t, httplib::DataSink& sink) {
                                                      // Tested before each piece, so the total can pass
                                                      // the limit by less than one piece. Checking
                                                      // stopping() lets the server shut down in the middle
                                                      // of such a reply.
                                                      if (*sent >= kEndlessLimit || stopping()) return false;
                                                      *sent += piece.size();
                                                      return sink.write(piece.data(), piece.size());
                                                  });
            return;
        }
        response.set_content(reply.body, reply.contentType.c_str());
    };
    // Replies go out as header and body writes; without TCP_NODELAY every
    // request would wait for the peer's delayed acknowledgement.
    server_->set_socket_options([](socket_t sock) {
        int one = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    });
    server_->set_keep_alive_timeout(1);
    server_->Post(".*", handle);
    server_->Get(".*", handle);
    // Bound before the thread starts, so port_ is set and url() is usable when the constructor
    // returns.
    port_ = server_->bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // stop() only takes effect on a running server; wait (bounded) until it runs.
    for (int i = 0; i < 5000 && !server_->is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

ScriptedServer::~ScriptedServer() {
    stop();
}

// The flag comes first: a held reply would otherwise keep its thread waiting and the join would
// not end. A repeated call finds no thread to join, so the destructor can follow an explicit stop.
void ScriptedServer::stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    server_->stop();
    if (thread_.joinable()) thread_.join();
}

bool ScriptedServer::stopping() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return stopping_;
}

void ScriptedServer::on(const std::string& path, Reply reply) {
    on(path, [reply](const Seen&) { return reply; });
}

void ScriptedServer::on(const std::string& path, Script script) {
    std::lock_guard<std::mutex> lock(mutex_);
    scripts_[path] = std::move(script);
}

std::string ScriptedServer::url() const {
    return scheme_ + "://127.0.0.1:" + std::to_string(port_);
}

std::vector<ScriptedServer::Seen> ScriptedServer::seen() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return seen_;
}

size_t ScriptedServer::seenCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return seen_.size();
}

bool ScriptedServer::waitForRequests(size_t count, std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> lock(mutex_);
    // Counts from the server's start, not from this call: after three requests, waiting for one
    // more takes a count of 4.
    return changed_.wait_for(lock, limit, [&] { return seen_.size() >= count; });
}

bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        // Sleeps only when the queue was empty, so a chain of queued tasks runs without pauses.
        if (engine::MainThreadQueue::shared().drain() == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace testsupport
