#include "server/src/GameServer.h"

#include <sys/socket.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "server/src/SessionStore.h"

namespace slotserver {

namespace {
double monotonicMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// The handler composes its request's log line and httplib's logger, which runs
// after the reply has been written to the socket, writes it: the log's I/O is
// then not part of any player's wait. Requests that never reached a handler
// (404, 413 …) get a line of their own there.
thread_local std::string t_line;

// A decoded path may carry any byte; a newline in it must not forge a log line.
std::string printable(const std::string& text) {
    std::string out = text.substr(0, 200);
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    return out;
}
}  // namespace

GameServer::GameServer(const ServerConfig& config)
    : ctx_(new ServerContext(config)),
      accounts_(*ctx_),
      play_(*ctx_),
      social_(*ctx_),
      mail_(*ctx_),
      store_(*ctx_),
      payPal_(*ctx_),
      content_(*ctx_) {}

GameServer::~GameServer() {
    stop();
}

void GameServer::log(const std::string& line) {
    std::lock_guard<std::mutex> lock(logMutex_);
    if (logSink_) {
        logSink_(line);
        return;
    }
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

bool GameServer::open(std::string& error) {
    if (!ctx_->db.open(ctx_->config.dbPath, ctx_->config.fullSync, error, &ctx_->dbMutex)) return false;
    {
        // Sessions and grants that ran out while the server was down go at start.
        std::lock_guard<std::mutex> lock(ctx_->dbMutex);
        long long now = static_cast<long long>(ctx_->now());
        Statement sessions = ctx_->db.prepare("DELETE FROM sessions WHERE expires_at <= ?1");
        sessions.bind(1, now).run();
        Statement grants = ctx_->db.prepare("DELETE FROM grants WHERE expires_at <= ?1");
        grants.bind(1, now).run();
    }
    ctx_->catalog.setCalibrationSpins(static_cast<uint64_t>(ctx_->config.oddsSpins));
    for (const std::string& problem : ctx_->catalog.load(ctx_->config.contentDir, ctx_->config.packageDir))
        log("content: " + problem);
    log("content: " + std::to_string(ctx_->catalog.size()) + " machines");
    routes();
    return true;
}

int GameServer::bind() {
    int port = ctx_->config.port;
    if (port == 0) {
        port = http_.bind_to_any_port(ctx_->config.listen);
    } else if (!http_.bind_to_port(ctx_->config.listen, port)) {
        port = -1;
    }
    if (port > 0) {
        ::listen(http_.listeningSocket(), 1024);
        ctx_->config.finish(port);
    }
    return port;
}

bool GameServer::run() {
    return http_.listen_after_bind();
}

void GameServer::stop() {
    if (http_.is_running()) http_.stop();
}

void GameServer::reply(const httplib::Request& req, httplib::Response& res, const ServiceReply& r,
                       double startMs) {
    res.status = r.status;
    res.set_content(r.body, r.contentType.c_str());
    if (!r.setCookie.empty()) res.set_header("Set-Cookie", r.setCookie);
    // An oversized body was left unread; the connection cannot carry another request.
    if (r.status == 413) res.set_header("Connection", "close");
    res.set_header("Cache-Control", "no-store");
    char line[512];
    std::snprintf(line, sizeof line, "%s %s %d result=%s %.2fms", req.method.c_str(),
                  printable(req.path).c_str(), r.status, r.result.c_str(), monotonicMs() - startMs);
    t_line = line;
}

void GameServer::post(const std::string& path, Handler handler) {
    // The body is read through a content reader so that the limit is ours
    // alone: httplib would otherwise refuse form bodies above 8 KiB by itself.
    http_.Post(base + path, [this, handler](const httplib::Request& req, httplib::Response& res,
                                            const httplib::ContentReader& content) {
        double start = monotonicMs();
        std::string body;
        bool tooLarge =
            req.has_header("Content-Length") &&
            std::strtoull(req.get_header_value("Content-Length").c_str(), nullptr, 10) > maxBodyBytes;
        if (!tooLarge)
            content([&](const char* data, size_t length) {
                if (body.size() + length > maxBodyBytes) {
                    tooLarge = true;
                    return false;
                }
                body.append(data, length);
                return true;
            });
        ServiceReply r;
        if (tooLarge) {
            r = ServiceReply::text("Payload Too Large", "413");
            r.status = 413;
        } else {
            try {
                ServiceRequest request;
                request.form = FormBody::parse(body);
                request.token = SessionStore::tokenFromCookieHeader(req.get_header_value("Cookie"));
                request.args = req.get_param_value("args");
                request.peer = req.remote_addr;
                r = handler(request);
            } catch (const std::exception& e) {
                // Storage trouble: the device treats a non-200 as a failed
                // transfer and changes nothing, which is the truth here.
                r = ServiceReply::text("Service Unavailable", std::string("error: ") + e.what());
                r.status = 503;
            }
        }
        reply(req, res, r, start);
    });
}

void GameServer::routes() {
    // One byte more than we accept, so that a chunked body over the limit shows
    // itself in the reader instead of arriving cut to size.
    http_.set_payload_max_length(maxBodyBytes + 1);
    // Replies are small and written in pieces; waiting for Nagle costs 40 ms each.
    http_.set_tcp_nodelay(true);
    // A kept-alive connection holds a worker thread; after this many requests it
    // is closed so that connections beyond the pool's size get their turn.
    http_.set_keep_alive_max_count(1000);
    http_.set_keep_alive_timeout(5);
    http_.set_read_timeout(30);
    int threads = ctx_->config.threads;
    // A kept-alive connection holds its thread, so the pool outnumbers the players.
    http_.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
    http_.set_logger([this](const httplib::Request& req, const httplib::Response& res) {
        if (t_line.empty()) {
            char line[512];
            std::snprintf(line, sizeof line, "%s %s %d", printable(req.method).c_str(),
                          printable(req.path).c_str(), res.status);
            t_line = line;
        }
        log(t_line);
        t_line.clear();
    });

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
        if (ctx_->config.isPayPal != "1") return ContentService::payPalPage();
        return payPal_.answer(r);
    });

    http_.Get(std::string(base) + "UrlWithResourceForAndroid.plist",
              [this](const httplib::Request& req, httplib::Response& res) {
                  reply(req, res, content_.urlTable(), monotonicMs());
              });
    http_.Get(std::string(base) + "gameactivity.php",
              [this](const httplib::Request& req, httplib::Response& res) {
                  reply(req, res, content_.promotionPage(), monotonicMs());
              });
    http_.Get(std::string(base) + "paypal/index.php",
              [this](const httplib::Request& req, httplib::Response& res) {
                  double start = monotonicMs();
                  if (ctx_->config.isPayPal != "1") return reply(req, res, ContentService::payPalPage(), start);
                  reply(req, res, payPal_.page(req.get_param_value("param")), start);
              });
    http_.Get(std::string(ContentService::resourcePrefix) + "(.+)",
              [this](const httplib::Request& req, httplib::Response& res) {
                  double start = monotonicMs();
                  reply(req, res, content_.file(req.matches[1]), start);
              });
}

}  // namespace slotserver
