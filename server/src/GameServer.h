#pragma once
#include <condition_variable>
#include <functional>
#include <map>
#include <vector>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "server/src/AccountService.h"
#include "server/src/ContentService.h"
#include "server/src/HttpFront.h"
#include "server/src/MailService.h"
#include "server/src/PayPalSandbox.h"
#include "server/src/PlayService.h"
#include "server/src/ServerConfig.h"
#include "server/src/ServerContext.h"
#include "server/src/SocialService.h"
#include "server/src/StoreService.h"

namespace slotserver {

// The HTTP front: routes every path of the game's request table to its
// service, enforces the body limit, turns any failure into a reply instead of
// a crash, and writes one log line per request (path, result, time; never a
// body, so never a password or a token).
class GameServer {
  public:
    static constexpr size_t maxBodyBytes = 64 * 1024;
    static constexpr const char* base = "/kestrel/SlotMachine/";

    explicit GameServer(const ServerConfig& config);
    ~GameServer();

    // Opens (creating) the database and reads the machines' tables.
    bool open(std::string& error);
    // Binds the listening socket; returns the port, or -1.
    int bind();
    // Serves until stop(); returns false when serving failed.
    bool run();
    void stop();
    bool isRunning() const { return http_.isRunning(); }

    ServerContext& context() { return *ctx_; }
    // Answers one request as the HTTP front hands it over (the fuzz targets
    // drive the services through it without sockets).
    HttpFront::Response handle(const HttpFront::Request& request) { return dispatch(request); }
    // Where log lines go instead of standard output (tests), called at once for every line.
    void setLogSink(std::function<void(const std::string&)> sink) { logSink_ = std::move(sink); }
    // Writes a line now, after the request lines still queued.
    void log(const std::string& line);

  private:
    using Handler = std::function<ServiceReply(const ServiceRequest&)>;
    using PageHandler = std::function<ServiceReply(const HttpFront::Request&)>;
    void routes();
    // A form request at base + path.
    void post(const std::string& path, Handler handler);
    // A page or file: at `path` exactly, or (prefix) at every path below it.
    void get(const std::string& path, PageHandler handler);
    void getBelow(const std::string& prefix, std::function<ServiceReply(const std::string& rest)> handler);
    HttpFront::Response dispatch(const HttpFront::Request& request);
    HttpFront::Response reply(const HttpFront::Request& request, const ServiceReply& r, double startMs);

    std::unique_ptr<ServerContext> ctx_;
    AccountService accounts_;
    PlayService play_;
    SocialService social_;
    MailService mail_;
    StoreService store_;
    PayPalSandbox payPal_;
    ContentService content_;
    HttpFront http_;
    std::map<std::string, Handler> posts_;
    std::map<std::string, PageHandler> gets_;
    std::vector<std::pair<std::string, std::function<ServiceReply(const std::string&)>>> getsBelow_;
    // A request's line, queued: a thread of its own writes the queue a few
    // times a second, so that no request waits on the log's I/O or its lock.
    void logQueued(const char* line);
    void writeLog();
    void logLoop();

    std::function<void(const std::string&)> logSink_;
    std::mutex writingLog_;  // held while writing to standard output, before logMutex_
    std::mutex logMutex_;
    std::condition_variable logWake_;
    std::string logQueue_, logWriting_;
    bool logStopping_ = false;
    std::thread logWriter_;
};

}  // namespace slotserver
