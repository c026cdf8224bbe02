#pragma once
#include <map>
#include <string>

#include "server/src/PasswordHasher.h"

namespace slotserver {

// Everything the server is started with. Defaults suit a developer running the
// game against a local server; each has a command-line option (see README).
struct ServerConfig {
    std::string listen = "127.0.0.1";
    int port = 8080;
    // A SQLite file, or a PostgreSQL connection URL (postgresql://…).
    std::string dbPath = "slot-server.db";
    int dbConnections = 16;     // PostgreSQL: connections each process keeps
    double dbWaitSeconds = 10;  // PostgreSQL: how long a start waits for the database to answer
    std::string contentDir = "content/server";
    std::string packageDir;  // empty: contentDir + "/../package"
    std::string publicUrl;   // empty: "http://" + listen + ":" + port
    std::string outboxPath;  // empty: dbPath + ".outbox"
    long long sessionSeconds = 24 * 3600;
    // Testing timed rewards: a file holding how many seconds the server's clock
    // runs ahead of the system clock, read afresh whenever the time is taken.
    std::string clockOffsetFile;
    // The balancer in front (--trusted-proxy ADDR): its X-Real-IP names the client.
    std::string trustedProxy;
    PasswordHasher::Strength hashStrength = PasswordHasher::Strength::Interactive;
    bool fullSync = false;
    // Worker threads for the requests that hash a password (and, on PostgreSQL, every POST).
    int threads = 32;
    // Threads that read connections and answer the other requests; 0: four for
    // each core the process may run on (a thread waits while its request's
    // database work is in a group commit, and others read meanwhile).
    int ioThreads = 0;
    long long maxConnections = 20000;
    long long connectionsPerPeer = 512;
    long long idleSeconds = 5;      // wait for a request's first byte (kept-alive connections too)
    long long requestSeconds = 10;  // a whole request, from its first byte
    long long stopGraceMs = 300;    // a stopping server's kept-alive connections may bring one more request
    // Spins of the simulator behind each machine's odds (per line count, once per process).
    long long oddsSpins = 1LL << 22;

    long long startCoins = 10000;
    long long startChips = 10;
    long long coinGiftLevel = 5;  // the lowest level that may send coins
    std::string currentVersion;   // empty: every version is current
    std::string updateUrl;        // empty: publicUrl + "/"
    std::string isPayPal = "0";
    // The store's RSA public key, Base64 of DER or PEM (--store-key,
    // --store-key-file); empty: no purchase is accepted.
    std::string storePublicKey;
    // Values handed out by "operatorlog_android.php?args=KEY".
    std::map<std::string, std::string> serverValues = {{"request_rate_url", "0"},
                                                       {"request_promotionswitch", "1"}};

    // Fills the config from argv; on failure `error` says why.
    bool parse(int argc, char** argv, std::string& error);
    static std::string usage();
    // Fills in the defaults that depend on other options; the public and update
    // addresses need the port actually bound (which --port 0 leaves to the system).
    void finish(int boundPort = 0);
};

}  // namespace slotserver
