/*
 * Runs HTTP requests one after another on a single worker thread and hands each result to the main
 * thread. send() queues a request and wakes run(), which calls the blocking perform() and then
 * deliver(), where the callback is posted to MainThreadQueue. mutex_ guards the queue and the
 * start of the worker, while instanceMutex guards only the singleton pointer. Each
 * BackgroundWork::begin() in send() is matched by one end(): after delivery, in run() when
 * stopping, or in the destructor for requests still queued.
 */
#include "engine/network/HttpClient.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"

namespace engine {

namespace {

std::mutex instanceMutex;
HttpClient* instance = nullptr;

struct TransferState {
    HttpResponse* response;
    size_t limit;
    bool overflow = false;
    // Points at the client's stop flag, so progress() can see a shutdown in the middle of a
    // transfer.
    const std::atomic<bool>* stopping;
};

size_t writeBody(char* data, size_t size, size_t count, void* user) {
    auto* state = static_cast<TransferState*>(user);
    size_t bytes = size * count;
    auto& out = state->response->responseData();
    // Returning fewer bytes than offered makes libcurl abort the transfer. With a limit of 100 and
    // 90 bytes held, a chunk of 10 still fits and a chunk of 20 is refused whole.
    if (out.size() + bytes > state->limit) {
        state->overflow = true;
        return 0;
    }
    out.insert(out.end(), data, data + bytes);
    return bytes;
}

int progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* state = static_cast<TransferState*>(user);
    // A nonzero result makes libcurl abort, which keeps the join in the destructor from waiting
    // for the full transfer timeout.
    return state->stopping->load() ? 1 : 0;
}

// The cookie jar holds the session: it is created readable by its owner only,
// before libcurl writes it, because libcurl keeps the mode of the file it finds.
bool prepareOwnerOnlyFile(const std::string& path) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    // The mode given to open() applies only to a file it creates, so a side file left from an
    // earlier run needs its mode set here.
    bool ok = ::fchmod(fd, 0600) == 0;
    ::close(fd);
    return ok;
}

}  // namespace

HttpClient* HttpClient::getInstance() {
    std::lock_guard<std::mutex> lock(instanceMutex);
    if (!instance) instance = new HttpClient();
    return instance;
}

void HttpClient::destroyInstance() {
    HttpClient* client;
    {
        std::lock_guard<std::mutex> lock(instanceMutex);
        client = instance;
        instance = nullptr;
    }
    // Deleted outside the lock because the destructor joins the worker, and getInstance() callers
    // should not block on instanceMutex meanwhile.
    delete client;
}

HttpClient::HttpClient() {
    curl_global_init(CURL_GLOBAL_ALL);
    CURLSH* share = curl_share_init();
    if (share) {
        // Every transfer uses a fresh easy handle, so open connections and DNS results are kept in
        // the share for reuse. No lock callbacks are installed; the share must stay with the one
        // worker thread.
        curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT);
        curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    }
    share_ = share;
}

HttpClient::~HttpClient() {
    std::deque<RefPtr<HttpRequest>> dropped;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the mutex, or the worker could test its wait condition just before the change
        // and then sleep through the notification.
        stopping_.store(true);
        dropped.swap(queue_);
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
    for (auto& request : dropped) {
        request->clearResponseCallback();
        BackgroundWork::end();
    }
    // The share may go only after the join, when no transfer can be using it.
    if (share_) curl_share_cleanup(static_cast<CURLSH*>(share_));
    curl_global_cleanup();
}

void HttpClient::send(HttpRequest* request) {
    if (!request) return;
    // Counted before the request is queued, since the worker could otherwise finish it and call
    // end() first.
    BackgroundWork::begin();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.emplace_back(request);
        if (!worker_.joinable()) worker_ = std::thread(&HttpClient::run, this);
    }
    wake_.notify_one();
}

void HttpClient::run() {
    for (;;) {
        RefPtr<HttpRequest> request;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_.load() || !queue_.empty(); });
            // Stopping wins over queued work; the destructor takes whatever is left in the queue.
            if (stopping_.load()) return;
            request = std::move(queue_.front());
            queue_.pop_front();
        }
        RefPtr<HttpResponse> response = RefPtr<HttpResponse>::adopt(new HttpResponse(request));
        perform(request, response);
        // This request has already left the queue, so the destructor cannot account for it and its
        // end() has to happen here.
        if (stopping_.load()) {
            request->clearResponseCallback();
            BackgroundWork::end();
            return;
        }
        deliver(request, response);
    }
}

void HttpClient::perform(HttpRequest* request, HttpResponse* response) {
    CURL* curl = curl_easy_init();
    if (!curl) {
        response->setErrorBuffer("could not create a transfer");
        return;
    }
    char errorBuffer[CURL_ERROR_SIZE] = {0};
    TransferState state{response, maxResponseBytes_.load(), false, &stopping_};

    curl_easy_setopt(curl, CURLOPT_URL, request->getUrl().c_str());
    // Keeps libcurl from using signals for timeouts, which is unsuitable in a process with several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &state);
    // Without this libcurl leaves progress reporting off and never calls progress().
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &state);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(connectTimeout_.load()));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, static_cast<long>(transferTimeout_.load()));
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    if (share_) curl_easy_setopt(curl, CURLOPT_SHARE, static_cast<CURLSH*>(share_));

    const std::string& body = request->getRequestData();
    if (request->getRequestType() == HttpRequest::Type::Post) {
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        // libcurl does not copy this buffer, so the request must outlive the transfer; run() holds
        // a reference until then. The explicit size lets a body contain zero bytes.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
    }
    // libcurl would otherwise add "Expect: 100-continue" to large bodies and wait for it.
    curl_slist* headers = curl_slist_append(nullptr, "Expect:");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);

    // "store" writes a side file and moves it over the jar only when a reply
    // arrived, so a login that never reached the server keeps the old session.
    const std::string& cookieFile = request->getCookieFile();
    const std::string pendingJar = cookieFile + ".pending";
    bool storing = false;
    switch (request->getCookieMode()) {
        case HttpRequest::CookieMode::Store:
            curl_easy_setopt(curl, CURLOPT_COOKIEFILE, "");
            if (!cookieFile.empty() && prepareOwnerOnlyFile(pendingJar)) {
                curl_easy_setopt(curl, CURLOPT_COOKIEJAR, pendingJar.c_str());
                storing = true;
            } else {
                // The request still goes out in this case; only its cookies are not saved.
                logWarning("HttpClient: cannot create the cookie file %s", cookieFile.c_str());
            }
            break;
        case HttpRequest::CookieMode::Send:
            // The jar is only read in this mode, so cookies set by the reply are not written back.
            if (!cookieFile.empty()) curl_easy_setopt(curl, CURLOPT_COOKIEFILE, cookieFile.c_str());
            break;
        case HttpRequest::CookieMode::None:
            break;
    }

    CURLcode code = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    // The status has to be read before the handle goes, and the rename below has to wait until the
    // jar is written.
    curl_easy_cleanup(curl);  // writes the cookie jar
    curl_slist_free_all(headers);

    // Any complete reply counts, even a status 500. A timeout or an oversized body does not, and
    // then the side file is deleted and the old jar stays.
    bool replied = code == CURLE_OK;
    if (storing) {
        if (replied && ::rename(pendingJar.c_str(), cookieFile.c_str()) == 0) {
            ::chmod(cookieFile.c_str(), 0600);
        } else {
            ::unlink(pendingJar.c_str());
        }
    }

    response->setResponseCode(status);
    // Only 200 is a success: a 204 fails with "HTTP status 204", and so does a redirect, as
    // redirects are not followed. Without any response the status is 0.
    response->setSucceed(replied && status == 200);
    // Tested first because an overflow also makes the transfer fail, and libcurl's own text would
    // hide the reason.
    if (state.overflow) {
        char text[96];
        std::snprintf(text, sizeof text, "reply larger than %zu bytes", state.limit);
        logWarning("HttpClient: %s: %s; dropped", request->getUrl().c_str(), text);
        response->setErrorBuffer(text);
        response->responseData().clear();
    } else if (code != CURLE_OK) {
        response->setErrorBuffer(errorBuffer[0] ? errorBuffer : curl_easy_strerror(code));
    } else if (status != 200) {
        char text[64];
        std::snprintf(text, sizeof text, "HTTP status %ld", status);
        response->setErrorBuffer(text);
    }
}

void HttpClient::deliver(RefPtr<HttpRequest> request, RefPtr<HttpResponse> response) {
    MainThreadQueue::shared().post([request, response]() {
        HttpRequest::Callback callback = request->getCallback();
        if (callback) {
            // Looked up when the task runs, since the client may have been destroyed after
            // posting; the callback then gets null or a newer instance.
            HttpClient* client;
            {
                std::lock_guard<std::mutex> lock(instanceMutex);
                client = instance;
            }
            callback(client, response.get());
        }
        request->clearResponseCallback();
        BackgroundWork::end();
    });
}

}  // namespace engine
