#pragma once
#include <httplib.h>
#include <json/json.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/src/GameServer.h"

// A real server on 127.0.0.1 with an ephemeral port, a fresh database in a
// temporary folder, the small fixture machines and a clock the test moves.
class ServerTestHarness {
  public:
    struct Reply {
        int status = 0;
        std::string body;
        std::string setCookie;
        Json::Value json;  // null when the body is not JSON
        std::string result() const { return json.isObject() ? json["result"].asString() : std::string(); }
    };

    explicit ServerTestHarness(const std::function<void(slotserver::ServerConfig&)>& tune = nullptr);

    // The run's PostgreSQL (SLOT_TEST_POSTGRES names the file holding its URL), or
    // empty: the tests then run on SQLite.
    static std::string postgresUrl();
    // A new, empty database for a server: a PostgreSQL database on the run's
    // server (dropped with the harness that made it), else a SQLite file in `dir`.
    std::string freshDatabase(const std::string& dir);
    ~ServerTestHarness();

    // POST to base + path with a form body; `cookie` is the session token.
    Reply post(const std::string& path, const std::string& body, const std::string& token = "");
    Reply get(const std::string& path, const httplib::Headers& headers = {});

    // Registers an account (or a guest when `name` is empty) and returns its session token.
    std::string registerAccount(const std::string& name, const std::string& password,
                                const std::string& device = "device-1", Reply* reply = nullptr);
    Json::Value record(const std::string& token);  // an empty profile update's "userinfo"
    static std::string tokenOf(const std::string& setCookie);

    void advance(double seconds) { offset_ = offset_ + seconds; }
    std::vector<std::string> logLines();
    const std::string& dir() const { return dir_; }
    int port() const { return port_; }
    slotserver::GameServer& server() { return *server_; }

  private:
    std::string dir_;
    std::vector<std::string> postgresDatabases_;
    int port_ = 0;
    std::atomic<double> offset_{0};
    std::unique_ptr<slotserver::GameServer> server_;
    std::thread thread_;
    std::mutex logMutex_;
    std::vector<std::string> log_;
};
