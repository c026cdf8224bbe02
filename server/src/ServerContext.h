#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "server/src/LoginThrottle.h"
#include "server/src/MachineCatalog.h"
#include "server/src/PasswordHasher.h"
#include "server/src/PlayerRecord.h"
#include "server/src/PlayerStore.h"
#include "server/src/ServerConfig.h"
#include "server/src/ServiceRequest.h"
#include "server/src/SessionStore.h"
#include "server/src/Storage.h"
#include "server/src/Transaction.h"

namespace slotserver {

// What a signed-in request's work sees: its connection, the player's row
// (read after the row was locked) and the transaction, which the work
// commits; work that returns without committing changes nothing.
struct PlayerScope {
    Database& db;
    PlayerRecord& player;
    Transaction& tx;
};

// What every request handler shares. Database work goes through `storage`:
// a handler hands it exactly the work that needs a connection (withDatabase,
// inTransaction, signedIn); password hashing and building replies are done
// outside.
struct ServerContext {
    explicit ServerContext(const ServerConfig& c) : config(c), hasher(c.hashStrength) {}

    ServerConfig config;
    std::unique_ptr<Storage> storage;
    MachineCatalog catalog;
    PasswordHasher hasher;
    LoginThrottle loginThrottle;
    std::mutex outboxMutex;
    // Seconds since the epoch; tests replace it to move time.
    std::function<double()> clock;

    double now() const;

    // body(Database&) with a connection, outside any transaction.
    template <class Body>
    auto withDatabase(Body&& body) {
        return storage->withConnection(std::forward<Body>(body));
    }

    // body(Database&, Transaction&) inside one transaction, rolled back unless
    // the body commits it.
    template <class Body>
    auto inTransaction(Body&& body) {
        return storage->withConnection([&](Database& db) {
            Transaction tx(db);
            return body(db, tx);
        });
    }

    // The signed-in route: one transaction in which the request's session is
    // looked up, the player's row locked and read, and `body(PlayerScope&)`
    // runs. A token that names no live session (or a player that is gone)
    // answers `expired` without running the body. `undo` is the transaction's
    // (Transaction::Undo::Group for a body that refuses before it writes).
    template <class Result, class Body>
    Result signedIn(const ServiceRequest& request, Result expired, Body&& body,
                    Transaction::Undo undo = Transaction::Undo::Own) {
        // What needs no connection is done before it is had (on SQLite, one request's work runs at a time).
        const long long now = static_cast<long long>(this->now());
        const std::string digest = SessionStore::digestOf(request.token);
        return storage->withConnection([&](Database& db) -> Result {
            Transaction tx(db, undo);
            const long long id = SessionStore::lookupDigest(db, digest, now);
            if (!id) return expired;
            db.lockPlayer(id);
            PlayerRecord player;
            if (!PlayerStore::load(db, id, player)) return expired;
            PlayerScope scope{db, player, tx};
            return body(scope);
        });
    }
};

}  // namespace slotserver
