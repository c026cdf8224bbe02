#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <thread>

#include "engine/base/RefPtr.h"
#include "engine/network/HttpRequest.h"
#include "engine/network/HttpResponse.h"

namespace engine {

// The engine's asynchronous HTTP client (libcurl). One shared instance and one
// worker thread: requests are performed one at a time in the order they were
// sent, so a request sent after a login runs after the login's cookies are on
// disk. Completions are posted to MainThreadQueue and run on the main thread
// when the director drains it; each request counts as BackgroundWork from
// send() until its completion has run.
//
// Limits are settings of the shared client, read when a transfer starts: the
// connect limit (the game sets it before every send) and the transfer limit
// (60 s; only tests shorten it). Replies larger than the body limit (16 MiB)
// are cut off and reported as failed transfers. HTTPS uses the system's
// certificate store with peer and host verification on; redirects are not
// followed and no headers are added.
class HttpClient {
  public:
    static HttpClient* getInstance();
    // Stops the worker: the transfer in progress is aborted, queued requests are
    // dropped without a completion (their targets are released).
    static void destroyInstance();

    // The client retains the request until its completion has run.
    void send(HttpRequest* request);

    void setTimeoutForConnect(int seconds) { connectTimeout_.store(seconds); }
    int getTimeoutForConnect() const { return connectTimeout_.load(); }
    void setTimeoutForRead(int seconds) { transferTimeout_.store(seconds); }
    int getTimeoutForRead() const { return transferTimeout_.load(); }
    void setMaxResponseBytes(size_t bytes) { maxResponseBytes_.store(bytes); }
    size_t getMaxResponseBytes() const { return maxResponseBytes_.load(); }

  private:
    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    void run();
    void perform(HttpRequest* request, HttpResponse* response);
    void deliver(RefPtr<HttpRequest> request, RefPtr<HttpResponse> response);

    std::atomic<int> connectTimeout_{30};
    std::atomic<int> transferTimeout_{60};
    std::atomic<size_t> maxResponseBytes_{16u * 1024u * 1024u};
    std::atomic<bool> stopping_{false};

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<RefPtr<HttpRequest>> queue_;
    std::thread worker_;
    void* share_ = nullptr;  // libcurl share handle: the worker's connection cache
};

}  // namespace engine
