#pragma once
#include <functional>
#include <mutex>
#include <string>

#include "server/src/Database.h"
#include "server/src/LoginThrottle.h"
#include "server/src/MachineCatalog.h"
#include "server/src/PasswordHasher.h"
#include "server/src/ServerConfig.h"

namespace slotserver {

// What every request handler shares. `dbMutex` serialises all database work,
// so two requests of one player (or of anyone) never interleave their
// updates; password hashing is done outside it.
struct ServerContext {
    explicit ServerContext(const ServerConfig& c) : config(c), hasher(c.hashStrength) {}

    ServerConfig config;
    Database db;
    std::mutex dbMutex;
    MachineCatalog catalog;
    PasswordHasher hasher;
    LoginThrottle loginThrottle;
    std::mutex outboxMutex;
    // Seconds since the epoch; tests replace it to move time.
    std::function<double()> clock;

    double now() const;
};

}  // namespace slotserver
