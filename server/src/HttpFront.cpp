#include "server/src/HttpFront.h"

#include <pthread.h>
#include <sched.h>
#include <zlib.h>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <algorithm>
#include <chrono>
#include <list>
#include <optional>
#include <thread>
#include <vector>

namespace slotserver {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
using tcp = net::ip::tcp;

namespace {
bool compressible(const std::string& type) {
    return type.rfind("text/", 0) == 0 || type.rfind("application/json", 0) == 0 ||
           type.rfind("application/xml", 0) == 0;
}

bool acceptsGzip(const std::string& acceptEncoding) {
    return acceptEncoding.find("gzip") != std::string::npos;
}

// One compressor per thread, reset for each reply: setting one up allocates
// about 270 KiB, which a small reply would otherwise pay for every time.
class Gzip {
  public:
    Gzip() { ready_ = deflateInit2(&z_, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) == Z_OK; }
    ~Gzip() {
        if (ready_) deflateEnd(&z_);
    }
    bool pack(const std::string& in, std::string& out) {
        if (!ready_ || deflateReset(&z_) != Z_OK) return false;
        out.resize(deflateBound(&z_, static_cast<uLong>(in.size())) + 32);
        z_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
        z_.avail_in = static_cast<uInt>(in.size());
        z_.next_out = reinterpret_cast<Bytef*>(&out[0]);
        z_.avail_out = static_cast<uInt>(out.size());
        const int rc = deflate(&z_, Z_FINISH);
        out.resize(z_.total_out);
        return rc == Z_STREAM_END;
    }

  private:
    z_stream z_{};
    bool ready_ = false;
};

bool gzip(const std::string& in, std::string& out) {
    thread_local Gzip packer;
    return packer.pack(in, out);
}

// ASCII only and independent of the locale. Request::headers is keyed by these names, so header()
// must be asked in lower case.
std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}
}  // namespace

std::string HttpFront::Request::header(const std::string& lowerName) const {
    auto it = headers.find(lowerName);
    return it == headers.end() ? std::string() : it->second;
}

// Stricter than FormBody::decode(): a broken escape fails the whole path, and '+' stays a plus.
// "/a%20b" becomes "/a b", while "/a%2" is refused. On failure out holds the part decoded so far.
bool HttpFront::decodePath(const std::string& in, std::string& out) {
    out.clear();
    auto hex = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    for (size_t i = 0; i < in.size(); ++i) {
        if (in[i] != '%') {
            out += in[i];
            continue;
        }
        if (i + 2 >= in.size()) return false;
        const int hi = hex(in[i + 1]), lo = hex(in[i + 2]);
        if (hi < 0 || lo < 0) return false;
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    return true;
}

class Session;

class HttpFront::Impl {
  public:
    // At least one context is made, whatever ioThreads says, because the acceptor and run() use
    // contexts[0].
    Impl(HttpFront& front, const Limits& limits)
        : front(front),
          limits(limits),
          contexts(makeContexts(std::max(1, limits.ioThreads))),
          acceptor(*contexts[0]),
          workers(static_cast<size_t>(limits.workers)) {}
    ~Impl() {
        // The contexts stop first, so no handler starts another job. join() then waits for running
        // jobs, which post their replies to the contexts and need them alive. Sessions left over
        // are destroyed with the contexts.
        for (auto& c : contexts) c->stop();
        workers.join();
    }

    // One io_context per thread: a connection lives on one of them, so its
    // handlers need no strand and the threads share no scheduler lock.
    static std::vector<std::unique_ptr<net::io_context>> makeContexts(int count) {
        std::vector<std::unique_ptr<net::io_context>> out;
        for (int i = 0; i < count; ++i) out.emplace_back(new net::io_context(1));
        return out;
    }

    // Admits a new connection from `peer`, making room by closing the
    // connection idle longest when the server is full; false: refuse it.
    bool admit(const std::string& peer);
    void release(const std::string& peer);
    void accept();

    HttpFront& front;
    const Limits limits;
    // Declared before the io_context: sessions it still holds at destruction
    // come back here as they go.
    mutable std::mutex mutex;
    std::map<std::string, size_t> perPeer;
    size_t open = 0;
    std::list<std::weak_ptr<Session>> idle;  // oldest first
    std::list<std::weak_ptr<Session>> sessions;  // all that started
    // Set by stop(): replies close their connections, none waits for another request.
    std::atomic<bool> draining{false};
    std::vector<std::unique_ptr<net::io_context>> contexts;
    size_t nextContext = 0;
    tcp::acceptor acceptor;
    net::thread_pool workers;
};

// One connection: reads requests one after another under the deadlines,
// hands each complete one to the workers and writes the reply.
class Session : public std::enable_shared_from_this<Session> {
  public:
    Session(HttpFront::Impl& front, tcp::socket socket, std::string peer)
        : front_(front), stream_(std::move(socket)), peer_(std::move(peer)) {}
    ~Session() {
        std::lock_guard<std::mutex> lock(front_.mutex);
        if (idle_) front_.idle.erase(idleAt_);
        if (listed_) front_.sessions.erase(listedAt_);
        front_.release(peer_);
    }

    void start() {
        {
            std::lock_guard<std::mutex> lock(front_.mutex);
            listedAt_ = front_.sessions.insert(front_.sessions.end(), weak_from_this());
            listed_ = true;
        }
        readRequest();
    }

    // Closes the connection from any thread (the server made room); with
    // `unlessAnswering` (the server stops) a connection answering a request
    // is left to close after its reply (see write and readRequest).
    void close(bool unlessAnswering = false) {
        net::post(stream_.get_executor(), [self = shared_from_this(), unlessAnswering] {
            if (unlessAnswering && self->answering_) return;
            beast::error_code ignored;
            self->stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
            self->stream_.socket().close(ignored);
        });
    }

  private:
    friend class HttpFront::Impl;
    using Clock = std::chrono::steady_clock;

    void setIdle(bool idle) {
        std::lock_guard<std::mutex> lock(front_.mutex);
        // idle_ tells whether idleAt_ is valid, so an entry is erased only once, even after
        // admit() has taken it off the list.
        if (idle == idle_) return;
        if (idle)
            idleAt_ = front_.idle.insert(front_.idle.end(), weak_from_this());
        else
            front_.idle.erase(idleAt_);
        idle_ = idle;
    }

    void readRequest() {
        answering_ = false;
        if (front_.draining.load()) return shut();
        parser_.emplace();
        parser_->header_limit(static_cast<std::uint32_t>(front_.limits.headerBytes));
        parser_->body_limit(front_.limits.bodyBytes);
        continued_ = false;
        counted_ = false;
        started_ = buffer_.size() > 0;
        if (started_) {
            stream_.expires_after(std::chrono::seconds(front_.limits.requestSeconds));
        } else {
            setIdle(true);
            stream_.expires_after(std::chrono::seconds(front_.limits.idleSeconds));
        }
        readSome();
    }

    void readSome() {
        // Reads a piece rather than a whole message, so that onRead() sees the first byte and can
        // switch from the idle deadline to the request deadline.
        http::async_read_some(stream_, buffer_, *parser_,
                              [self = shared_from_this()](beast::error_code ec, size_t bytes) { self->onRead(ec, bytes); });
    }

    void onRead(beast::error_code ec, size_t bytes) {
        if (!started_ && (bytes > 0 || buffer_.size() > 0)) {
            // The request's first byte: from now on the whole request has its deadline.
            started_ = true;
            setIdle(false);
            stream_.expires_after(std::chrono::seconds(front_.limits.requestSeconds));
        }
        if (ec == http::error::header_limit) return refuse(431, "header too large");
        if (ec == http::error::body_limit) return refuse(413, "body too large");
        // Before the first byte a timeout is just an idle connection and closes without a log
        // line; after it, the request was too slow and is logged as 408.
        if (ec == beast::error::timeout) {
            if (started_) return refuse(408, "request not complete in time");
            return shut();
        }
        if (ec == http::error::end_of_stream || ec == net::error::eof || ec == net::error::operation_aborted ||
            ec == net::error::connection_reset || ec == net::error::bad_descriptor)
            return shut();
        if (ec) return refuse(400, "malformed request");
        if (parser_->is_header_done() && !counted_) {
            counted_ = true;
            const auto& fields = parser_->get();
            if (static_cast<size_t>(std::distance(fields.begin(), fields.end())) > front_.limits.headerCount)
                return refuse(431, "too many header fields");
            // curl asks before sending a larger body.
            if (!parser_->is_done() && beast::iequals(fields[http::field::expect], "100-continue") && !continued_) {
                // The interim reply goes out only while the body is still outstanding, and reading
                // resumes once it is written. The handler captures res to keep the message alive
                // until then.
                continued_ = true;
                auto res = std::make_shared<http::response<http::empty_body>>(http::status::continue_, 11);
                http::async_write(stream_, *res, [self = shared_from_this(), res](beast::error_code e, size_t) {
                    if (e) return self->shut();
                    self->readSome();
                });
                return;
            }
        }
        if (!parser_->is_done()) return readSome();
        dispatch();
    }

    void dispatch() {
        answering_ = true;
        http::request<http::string_body> message = parser_->release();
        HttpFront::Request request;
        request.method = std::string(message.method_string());
        const std::string target(message.target());
        const size_t q = target.find('?');
        const std::string rawPath = target.substr(0, q);
        if (q != std::string::npos) request.query = target.substr(q + 1);
        request.peer = peer_;
        for (const auto& field : message) request.headers[lower(std::string(field.name_string()))] = std::string(field.value());
        request.body = std::move(message.body());
        keepAlive_ = message.keep_alive();
        if (!HttpFront::decodePath(rawPath, request.path)) return refuse(400, "malformed path");
        auto self = shared_from_this();
        auto answer = [self](const HttpFront::Request& request) {
            HttpFront::Response response;
            response.status = 404;
            try {
                if (self->front_.front.handler()) response = self->front_.front.handler()(request);
            } catch (...) {
                response = HttpFront::Response{};
                response.status = 500;
                response.body = "Internal Server Error";
            }
            return response;
        };
        const HttpFront::SlowPredicate& slow = front_.front.slow();
        if (!slow || !slow(request)) return write(request, answer(request));
        // Hashing runs on a worker, so it never stalls the reading of other connections.
        net::post(front_.workers, [self, answer, request = std::move(request)]() mutable {
            HttpFront::Response response = answer(request);
            net::post(self->stream_.get_executor(),
                      [self, request = std::move(request), response = std::move(response)]() mutable {
                          self->write(request, std::move(response));
                      });
        });
    }

    void refuse(int status, const char* why) {
        answering_ = true;
        HttpFront::Request request;
        request.peer = peer_;
        if (parser_ && parser_->is_header_done()) {
            request.method = std::string(parser_->get().method_string());
            std::string target(parser_->get().target());
            HttpFront::decodePath(target.substr(0, target.find('?')), request.path);
        }
        HttpFront::Response response;
        response.status = status;
        response.body = why;
        response.close = true;
        write(request, std::move(response));
    }

    void write(const HttpFront::Request& request, HttpFront::Response response) {
        auto res = std::make_shared<http::response<http::string_body>>();
        res->version(11);
        res->result(static_cast<unsigned>(response.status));
        res->set(http::field::content_type, response.contentType);
        for (const auto& h : response.headers) res->insert(h.first, h.second);
        std::string packed;
        if (compressible(response.contentType) && acceptsGzip(request.header("accept-encoding")) &&
            gzip(response.body, packed)) {
            res->set(http::field::content_encoding, "gzip");
            res->body() = std::move(packed);
        } else {
            res->body() = std::move(response.body);
        }
        const bool keep = keepAlive_ && !response.close && !front_.draining.load();
        res->keep_alive(keep);
        res->prepare_payload();
        // A client that does not read its reply does not hold the connection either.
        stream_.expires_after(std::chrono::seconds(front_.limits.requestSeconds));
        // Logged as the reply is handed over; the logger only queues the line, so no player waits on the log's I/O.
        if (front_.front.logger()) front_.front.logger()(request, response);
        auto self = shared_from_this();
        http::async_write(stream_, *res, [self, res, keep](beast::error_code ec, size_t) {
            if (ec || !keep) return self->shut();
            self->readRequest();
        });
    }

    void shut() {
        beast::error_code ignored;
        stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
        stream_.socket().close(ignored);
    }

    HttpFront::Impl& front_;
    beast::tcp_stream stream_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    std::string peer_;
    bool started_ = false, counted_ = false, continued_ = false, keepAlive_ = true;
    bool idle_ = false;
    std::list<std::weak_ptr<Session>>::iterator idleAt_;
    // From a complete request until its reply is written (on the connection's thread only).
    bool answering_ = false;
    bool listed_ = false;
    std::list<std::weak_ptr<Session>>::iterator listedAt_;
};

// victim is declared outside the locked block so that its last reference is never dropped under
// the mutex, which ~Session() takes itself.
bool HttpFront::Impl::admit(const std::string& peer) {
    std::shared_ptr<Session> victim;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // The lookup creates an entry of zero for a new address; the refusals below erase it
        // again, so the map holds only addresses with open connections.
        size_t& fromPeer = perPeer[peer];
        if (fromPeer >= limits.connectionsPerPeer) {
            if (fromPeer == 0) perPeer.erase(peer);
            return false;
        }
        if (open >= limits.connections) {
            // An entry that cannot be locked belongs to a session on its way
            // out, which takes itself off the list.
            for (auto it = idle.begin(); it != idle.end(); ++it) {
                if ((victim = it->lock())) {
                    // Cleared under the same lock as the entry, so neither setIdle() nor the
                    // destructor erases the stale iterator again.
                    victim->idle_ = false;
                    idle.erase(it);
                    break;
                }
            }
            if (!victim) {
                if (fromPeer == 0) perPeer.erase(peer);
                return false;
            }
        }
        ++fromPeer;
        // With a limit of 100 and 100 sessions open, this gives 101 until the victim's destructor
        // has run.
        ++open;
    }
    // The victim left the idle list above; its session still counts until it is gone.
    if (victim) victim->close();
    return true;
}

void HttpFront::Impl::release(const std::string& peer) {
    // Called with the mutex held (from ~Session).
    auto it = perPeer.find(peer);
    if (it != perPeer.end() && --it->second == 0) perPeer.erase(it);
    --open;
}

void HttpFront::Impl::accept() {
    // Connections go to the contexts in turn: with 3 of them, to 0, 1, 2, 0 and so on. The new
    // socket lives on home, while the accept handler runs on the acceptor's contexts[0], so
    // nextContext needs no lock.
    net::io_context& home = *contexts[nextContext++ % contexts.size()];
    acceptor.async_accept(home, [this](beast::error_code ec, tcp::socket socket) {
        if (ec == net::error::operation_aborted || !acceptor.is_open()) return;
        if (!ec) {
            beast::error_code e;
            const tcp::endpoint remote = socket.remote_endpoint(e);
            const std::string peer = e ? std::string("?") : remote.address().to_string();
            socket.set_option(tcp::no_delay(true), e);
            if (admit(peer)) {
                std::make_shared<Session>(*this, std::move(socket), peer)->start();
            } else {
                socket.close(e);
            }
        }
        accept();
    });
}

HttpFront::HttpFront(const Limits& limits) : limits_(limits), impl_(new Impl(*this, limits)) {}

HttpFront::~HttpFront() {
    stop();
    // Destroyed here rather than with the members: workers still finishing a request call the
    // front's handler, which must exist until they are joined.
    impl_.reset();
}

int HttpFront::bind(const std::string& address, int port, std::string& error) {
    beast::error_code ec;
    // Takes numeric addresses only; there is no name lookup, so "localhost" is refused.
    const net::ip::address ip = net::ip::make_address(address, ec);
    if (ec) {
        error = "bad address " + address;
        return -1;
    }
    const tcp::endpoint endpoint(ip, static_cast<unsigned short>(port));
    tcp::acceptor& acceptor = impl_->acceptor;
    acceptor.open(endpoint.protocol(), ec);
    // SO_REUSEADDR only (a restart need not wait out TIME_WAIT); no SO_REUSEPORT,
    // so an address another server listens on cannot be bound a second time.
    if (!ec) acceptor.set_option(net::socket_base::reuse_address(true), ec);
    if (!ec) acceptor.bind(endpoint, ec);
    if (!ec) acceptor.listen(1024, ec);
    if (ec) {
        error = ec.message();
        beast::error_code ignored;
        acceptor.close(ignored);
        return -1;
    }
    return acceptor.local_endpoint().port();
}

bool HttpFront::run() {
    if (!impl_->acceptor.is_open()) return false;
    running_ = true;
    impl_->accept();
    std::vector<std::thread> threads;
    // Work guards keep an io_context without connections running.
    std::vector<net::executor_work_guard<net::io_context::executor_type>> guards;
    for (auto& c : impl_->contexts) guards.push_back(net::make_work_guard(*c));
    // The connection threads wake each other all the time (a reply to send, a
    // group committed); woken with the ordinary policy, a thread preempts the
    // one running, and that one is often leading a group commit that every
    // other request waits for. SCHED_BATCH keeps the scheduling share and
    // only drops that preemption; it needs no privilege.
    auto batch = [] {
        sched_param normal{};
        pthread_setschedparam(pthread_self(), SCHED_BATCH, &normal);
    };
    for (size_t i = 1; i < impl_->contexts.size(); ++i)
        threads.emplace_back([this, i, batch] {
            batch();
            impl_->contexts[i]->run();
        });
    batch();
    impl_->contexts[0]->run();
    for (std::thread& t : threads) t.join();
    running_ = false;
    return true;
}

void HttpFront::stop() {
    if (!impl_) return;
    const bool first = !impl_->draining.exchange(true);
    net::post(*impl_->contexts[0], [this] {
        beast::error_code ignored;
        impl_->acceptor.close(ignored);
    });
    if (first && running_) {
        // A balancer keeps connections alive and may be sending a request on
        // one right now; closing it then would lose that request (a balancer
        // does not send a POST on once it was sent). For a moment each such
        // connection is let carry one more request, answered and closed.
        const auto untilNoneOpen = [this](std::chrono::milliseconds most) {
            const auto until = std::chrono::steady_clock::now() + most;
            while (openConnections() > 0 && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        };
        untilNoneOpen(std::chrono::milliseconds(limits_.stopGraceMs));
        std::vector<std::shared_ptr<Session>> live;
        {
            std::lock_guard<std::mutex> lock(impl_->mutex);
            for (const auto& weak : impl_->sessions)
                if (auto session = weak.lock()) live.push_back(std::move(session));
        }
        for (const auto& session : live) session->close(true);
        live.clear();
        // A rolling restart stops one server while the others take its
        // load: what it was answering still gets its reply.
        untilNoneOpen(std::chrono::seconds(limits_.requestSeconds));
    }
    for (auto& c : impl_->contexts) c->stop();
}

size_t HttpFront::openConnections() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->open;
}

}  // namespace slotserver
