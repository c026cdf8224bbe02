#pragma once
#include <memory>
#include <string>

#include "server/src/Database.h"

namespace slotserver {

struct ServerConfig;

// Where the game's data lives, and the connections to it. A request leases a
// connection for as long as it works with the database; the back end decides
// what a lease excludes. SqliteStorage has one connection, so a lease
// serialises every request of the process (a finer lease, one per player,
// would let one process use several cores); PostgresStorage keeps a pool, and
// two requests of one player are kept apart by the database's row lock
// (Database::lockPlayer), whichever process they reach.
class Storage {
  public:
    class Lease {
      public:
        Lease(Storage& owner, Database& db) : owner_(&owner), db_(&db) {}
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        Lease(Lease&& other) noexcept : owner_(other.owner_), db_(other.db_) { other.owner_ = nullptr; }
        ~Lease() {
            if (owner_) owner_->release(*db_);
        }
        Database& db() const { return *db_; }

      private:
        Storage* owner_;
        Database* db_;
    };

    virtual ~Storage() = default;

    // `--db FILE` is a SQLite file; `--db postgresql://…` a PostgreSQL
    // database. Opens it, brings its schema up to date and answers null with
    // `error` set (never holding a password) when that fails.
    static std::unique_ptr<Storage> open(const ServerConfig& config, std::string& error);
    static bool isPostgresUrl(const std::string& where);
    // `where` fit for a log: a URL's password (user:PASSWORD@, password=…) blanked out.
    static std::string describe(const std::string& where);

    // Waits for a free connection; throws DatabaseError when none can be had.
    virtual Lease acquire() = 0;
    template <class Body>
    auto withLease(Body&& body) {
        Lease lease = acquire();
        return body(lease.db());
    }
    // True when a request's work waits on the network (it then belongs on a
    // worker thread, not on the thread that reads connections).
    virtual bool remote() const = 0;

  protected:
    virtual void release(Database& db) = 0;
};

}  // namespace slotserver
