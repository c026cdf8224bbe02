/*
 * Turns HTTP requests into calls of the game's services, turns their replies back into responses,
 * and keeps the log. The order of calls is open(), which creates the storage and fills the route
 * tables, then bind(), then run() until stop(). HttpFront hands a complete request to dispatch(),
 * which finds the route by method and decoded path; reply() then builds the response together with
 * its log line. The front passes that line to logQueued(), and a writer thread prints the queue in
 * batches, while log() prints at once. The route tables are read by many threads without a lock,
 * so they must not change once serving has begun.
 */
#include "server/src/GameServer.h"

#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <set>

#include "server/src/SessionStore.h"

namespace slotserver {

namespace {
// Taken from the steady clock, so a change of the system time cannot make a request's duration
// negative or huge.
double monotonicMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// Counts the CPUs in this process's affinity mask, not those of the machine: a process pinned to 2
// of 16 gets 2. If the mask cannot be read, 2 is assumed.
int usableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) return 2;
    return std::max(1, CPU_COUNT(&set));
}

HttpFront::Limits limitsOf(const ServerConfig& config) {
    HttpFront::Limits limits;
    limits.bodyBytes = GameServer::maxBodyBytes;
    limits.workers = config.threads;
    // A configured count of 0 or less means automatic: with 4 usable CPUs that is 16 connection
    // threads. It exceeds the CPU count because requests that are not marked slow are answered on
    // these threads, database work included.
    limits.ioThreads = config.ioThreads > 0 ? config.ioThreads : 4 * usableCores();
    limits.connectionsPerPeer = static_cast<size_t>(config.connectionsPerPeer);
    limits.connections = static_cast<size_t>(config.maxConnections);
    limits.idleSeconds = static_cast<int>(config.idleSeconds);
    limits.requestSeconds = static_cast<int>(config.requestSeconds);
    limits.stopGraceMs = static_cast<int>(config.stopGraceMs);
    return limits;
}

// A decoded path may carry any byte; a newline in it must not forge a log line.
std::string printable(const std::string& text) {
    // The cut keeps a long path from filling the 512-byte log line. Bytes from 0x80 up pass
    // unchanged, so UTF-8 stays readable, though the cut may split a character.
    std::string out = text.substr(0, 200);
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    return out;
}
}  // namespace

// The services receive *ctx_ here, so ctx_ must stay declared before them in the class. The
// context has no storage until open() succeeds.
GameServer::GameServer(const ServerConfig& config)
    : ctx_(new ServerContext(config)),
      accounts_(*ctx_),
      play_(*ctx_),
      social_(*ctx_),
      mail_(*ctx_),
      store_(*ctx_),
      payPal_(*ctx_),
      content_(*ctx_),
      http_(limitsOf(config)) {}

// Serving stops first, then the writer thread. logLoop() can leave with lines still queued if the
// flag is set while it is writing, so the last writeLog() prints the rest. The writer may never
// have been started, hence the joinable() test.
GameServer::~GameServer() {
    stop();
    {
        std::lock_guard<std::mutex> lock(logMutex_);
        logStopping_ = true;
    }
    logWake_.notify_all();
    if (logWriter_.joinable()) logWriter_.join();
    writeLog();
}

// writingLog_ is held over both the swap and the write, so two callers cannot print their batches
// in the wrong order, and it also guards logWriting_. logMutex_ is held only for the swap, so
// threads adding lines do not wait for the output.
void GameServer::writeLog() {
    std::lock_guard<std::mutex> writing(writingLog_);
    {
        std::lock_guard<std::mutex> lock(logMutex_);
        logWriting_.swap(logQueue_);
    }
    if (logWriting_.empty()) return;
    std::fwrite(logWriting_.data(), 1, logWriting_.size(), stdout);
    std::fflush(stdout);
    logWriting_.clear();
}

void GameServer::logLoop() {
    std::unique_lock<std::mutex> lock(logMutex_);
    while (!logStopping_) {
        // Only the destructor notifies, so queued lines are normally picked up when the 50 ms run
        // out. That gathers the lines of many requests into one write.
        logWake_.wait_for(lock, std::chrono::milliseconds(50));
        if (logQueue_.empty()) continue;
        // writeLog() locks logMutex_ itself, so calling it with the lock held would deadlock.
        lock.unlock();
        writeLog();
        lock.lock();
    }
}

void GameServer::log(const std::string& line) {
    {
        // The sink runs with logMutex_ held, which keeps its calls one at a time; a sink that
        // logged through this server would deadlock. The inner scope releases the mutex before
        // writeLog() takes it again.
        std::lock_guard<std::mutex> lock(logMutex_);
        if (logSink_) {
            logSink_(line);
            return;
        }
        logQueue_ += line;
        logQueue_ += '\n';
    }
    writeLog();
}

void GameServer::logQueued(const char* line) {
    std::lock_guard<std::mutex> lock(logMutex_);
    if (logSink_) {
        logSink_(line);
        return;
    }
    // The writer starts with the first line that has no sink. Testing and starting under logMutex_
    // keeps two threads from both creating it.
    if (!logWriter_.joinable()) logWriter_ = std::thread([this] { logLoop(); });
    logQueue_ += line;
    logQueue_ += '\n';
}

bool GameServer::open(std::string& error) {
    // Storage comes first because the clean-up below and routes() both use it.
    ctx_->storage = Storage::open(ctx_->config, error);
    if (!ctx_->storage) return false;
    // Sessions and grants that ran out while the server was down go at start.
    ctx_->inTransaction([this](Database& db, Transaction& tx) {
        // One time serves both deletions, and a row expiring exactly now is removed too.
        long long now = static_cast<long long>(ctx_->now());
        Statement sessions = db.prepare("DELETE FROM sessions WHERE expires_at <= ?1");
        sessions.bind(1, now).run();
        Statement grants = db.prepare("DELETE FROM grants WHERE expires_at <= ?1");
        grants.bind(1, now).run();
        tx.commit();
    });
    ctx_->catalog.setCalibrationSpins(static_cast<uint64_t>(ctx_->config.oddsSpins));
    // A content problem is logged but does not stop the start: open() still returns true, with the
    // machines that the catalog holds.
    for (const std::string& problem : ctx_->catalog.load(ctx_->config.contentDir, ctx_->config.packageDir))
        log("content: " + problem);
    log("content: " + std::to_string(ctx_->catalog.size()) + " machines");
    routes();
    return true;
}

int GameServer::bind() {
    std::string error;
    int port = http_.bind(ctx_->config.listen, ctx_->config.port, error);
    if (port < 0) {
        log("cannot listen on " + ctx_->config.listen + ":" + std::to_string(ctx_->config.port) + ": " + error);
        return -1;
    }
    // The port actually bound is passed on, which differs from the configured one when that is 0
    // and the system picks a free port.
    ctx_->config.finish(port);
    return port;
}

bool GameServer::run() {
    return http_.run();
}

// The first call while serving blocks: up to stopGraceMs for connections to finish by themselves,
// then up to requestSeconds for replies in progress. A later call skips both waits and stops the
// connection threads at once.
void GameServer::stop() {
    http_.stop();
}

HttpFront::Response GameServer::reply(const HttpFront::Request& request, const ServiceReply& r, double startMs) {
    HttpFront::Response res;
    res.status = r.status;
    res.contentType = r.contentType;
    res.body = r.body;
    if (!r.setCookie.empty()) res.headers.emplace_back("Set-Cookie", r.setCookie);
    res.headers.emplace_back("Cache-Control", "no-store");
    char line[512];
    // The time ends here, before compression and sending. With method and path at 200 bytes each,
    // about 100 bytes remain for the rest, so a long result loses its tail and the time with it.
    std::snprintf(line, sizeof line, "%s %s %d result=%s %.2fms", printable(request.method).c_str(),
                  printable(request.path).c_str(), r.status, r.result.c_str(), monotonicMs() - startMs);
    // Written by the logger once the reply is on its way: the log's I/O is not part of any player's wait.
    res.logLine = line;
    return res;
}

// `path` is relative to base here, while get() and getBelow() take the full path. Registering a
// path twice replaces the earlier handler.
void GameServer::post(const std::string& path, Handler handler) {
    posts_[std::string(base) + path] = std::move(handler);
}

void GameServer::get(const std::string& path, PageHandler handler) {
    gets_[path] = std::move(handler);
}

void GameServer::getBelow(const std::string& prefix, std::function<ServiceReply(const std::string&)> handler) {
    getsBelow_.emplace_back(prefix, std::move(handler));
}

// Runs on several threads at once. An exception from a POST handler becomes a 503 below; one from
// a GET handler leaves this function, and HttpFront answers it with 500.
HttpFront::Response GameServer::dispatch(const HttpFront::Request& request) {
    const double start = monotonicMs();
    auto status = [&](int code, const char* text) {
        ServiceReply r = ServiceReply::text(text, std::to_string(code));
        r.status = code;
        return reply(request, r, start);
    };
    if (request.method == "POST") {
        auto route = posts_.find(request.path);
        if (route == posts_.end()) return status(404, "Not Found");
        // Form bodies only: anything else (a multipart upload, say) is refused
        // before it is read as a form, with nothing of ours in the reply.
        const std::string type = request.header("content-type");
        // Drops parameters, so "application/x-www-form-urlencoded; charset=UTF-8" still matches. A
        // request without the header is accepted as a form.
        const std::string bare = type.substr(0, type.find(';'));
        if (!bare.empty() && bare != "application/x-www-form-urlencoded") return status(415, "Unsupported Media Type");
        ServiceReply r;
        try {
            ServiceRequest service;
            service.form = FormBody::parse(request.body);
            service.token = SessionStore::tokenFromCookieHeader(request.header("cookie"));
            service.args = FormBody::parse(request.query).get("args");
            service.peer = request.peer;
            // Behind a balancer every connection comes from the balancer: the
            // address it names is the client's, and only the balancer is believed.
            const std::string forwarded = request.header("x-real-ip");
            // With no trusted proxy configured the header is ignored. An empty or overlong value
            // leaves the connection's own address in place.
            if (!ctx_->config.trustedProxy.empty() && request.peer == ctx_->config.trustedProxy &&
                !forwarded.empty() && forwarded.size() <= 64)
                service.peer = forwarded;
            r = route->second(service);
        } catch (const std::exception& e) {
            // Storage trouble: the device treats a non-200 as a failed
            // transfer and changes nothing, which is the truth here. The
            // reason goes to the log only.
            r = ServiceReply::text("Service Unavailable", std::string("error: ") + e.what());
            r.status = 503;
        }
        return reply(request, r, start);
    }
    if (request.method == "GET") {
        auto page = gets_.find(request.path);
        if (page != gets_.end()) return reply(request, page->second(request), start);
        // Exact pages were tried first; prefixes follow in order of registration. The path must be
        // longer than the prefix, so the bare resource folder gives 404, while "a/b.png" below it
        // is passed on as just that. The path is already decoded, so an escaped ".." arrives in
        // plain form and the handler must check for it.
        for (const auto& below : getsBelow_) {
            if (request.path.size() > below.first.size() && request.path.compare(0, below.first.size(), below.first) == 0)
                return reply(request, below.second(request.path.substr(below.first.size())), start);
        }
        return status(404, "Not Found");
    }
    return status(405, "Method Not Allowed");
}

void GameServer::routes() {
    http_.setHandler([this](const HttpFront::Request& request) { return dispatch(request); });
    // The requests that hash a password take tens of milliseconds by design.
    // A database across the network keeps a request waiting on every statement: then all of
    // them run on the workers, and the threads that read connections never wait on it.
    const bool remote = ctx_->storage->remote();
    // Asked on the connection's thread for each request. With a local database only the paths
    // listed here go to the workers, so a new route that computes for long belongs in this list,
    // or it stalls the other connections of its thread.
    http_.setSlow([remote](const HttpFront::Request& request) {
        if (remote && request.method == "POST") return true;
        static const std::set<std::string> hashing = {
            std::string(base) + "login.php", std::string(base) + "register.php", std::string(base) + "guestPinless.php",
            std::string(base) + "pwdmodify.php", std::string(base) + "email/pwdfindback.php"};
        return hashing.count(request.path) > 0;
    });
    // An empty logLine means the response did not come from reply(): a refusal by the front, or
    // its 500 after an exception escaped the handler.
    http_.setLogger([this](const HttpFront::Request& request, const HttpFront::Response& response) {
        if (!response.logLine.empty()) return logQueued(response.logLine.c_str());
        // Refused by the front (too large, too slow, malformed): method, path and status.
        char line[512];
        std::snprintf(line, sizeof line, "%s %s %d", printable(request.method).c_str(),
                      printable(request.path).c_str(), response.status);
        logQueued(line);
    });

    // These are references to members, so the lambdas below capture the services themselves and
    // stay valid after this function returns.
    auto& a = accounts_;
    auto& p = play_;
    auto& s = social_;
    post("verfyversion.php", [&a](const ServiceRequest& r) { return a.verifyVersion(r); });
    post("login.php", [&a](const ServiceRequest& r) { return a.login(r); });
    post("register.php", [&a](const ServiceRequest& r) { return a.registerAccount(r); });
    post("guestPinless.php", [&a](const ServiceRequest& r) { return a.bindGuest(r); });
    post("email/pwdfindback.php", [&a](const ServiceRequest& r) { return a.recoverPassword(r); });
    post("pwdmodify.php", [&a](const ServiceRequest& r) { return a.changePassword(r); });
    post("logout.php", [&a](const ServiceRequest& r) { return a.logout(r); });
    post("operatorlog_android.php", [&a](const ServiceRequest& r) { return a.serverValue(r); });
    post("updateuserinfo_.php", [&p](const ServiceRequest& r) { return p.updateProfile(r); });
    post("gameprocess_.php", [&p](const ServiceRequest& r) { return p.spin(r); });
    post("wheelrecord.php", [&p](const ServiceRequest& r) { return p.wheelRecord(r); });
    auto& m = mail_;
    post("messagemanager.php", [&p, &m, &s](const ServiceRequest& r) {
        const FormBody& f = r.form;
        // get() gives an empty string for a missing field, so a missing receiver counts as nobody,
        // just like an empty one. Type 3 with a receiver named goes to m.send() as an ordinary
        // message; a missing or unknown operator ends at notOffered().
        const std::string op = f.get("MessageOperator");
        if (op == "SendMessager") {
            // The lobby claims its timed bonus as a gift of type 3 sent to nobody.
            if (f.get("MessageType") == "3" && f.get("ReceiverUserName").empty()) return p.claimTimedBonus(r);
            return m.send(r);
        }
        if (op == "UpdateMessageRead") return m.markRead(r);
        if (op == "DelMessage") return m.remove(r);
        if (op == "SetAllMessageRead") return m.markAllRead(r);
        if (op == "DeleteEmail") return m.removeRead(r);
        return s.notOffered(r);
    });
    post("messagelist.php", [&m](const ServiceRequest& r) { return m.list(r); });
    post("friendmanager.php", [&m](const ServiceRequest& r) { return m.friends(r); });
    post("activeUser.php", [&s](const ServiceRequest& r) { return s.playerList(r); });
    post("achievement.php", [&s](const ServiceRequest& r) { return s.statistics(r); });
    post("android.php", [&s](const ServiceRequest& r) { return s.sessionCheck(r); });
    auto& st = store_;
    post("iapproduct_.php", [&st](const ServiceRequest& r) { return st.products(r); });
    post("iapverify_android.php", [&st](const ServiceRequest& r) { return st.verify(r); });
    post("paypal/pay.php", [this](const ServiceRequest& r) {
        // The setting is text and only exactly "1" turns the sandbox on. It is read for each
        // request, here and for the page below.
        if (ctx_->config.isPayPal != "1") return ContentService::payPalPage();
        return payPal_.answer(r);
    });

    get(std::string(base) + "UrlWithResourceForAndroid.plist",
        [this](const HttpFront::Request&) { return content_.urlTable(); });
    get(std::string(base) + "gameactivity.php", [this](const HttpFront::Request&) { return content_.promotionPage(); });
    get(std::string(base) + "paypal/index.php", [this](const HttpFront::Request& request) {
        if (ctx_->config.isPayPal != "1") return ContentService::payPalPage();
        return payPal_.page(FormBody::parse(request.query).get("param"));
    });
    getBelow(ContentService::resourcePrefix, [this](const std::string& rest) { return content_.file(rest); });
}

}  // namespace slotserver
