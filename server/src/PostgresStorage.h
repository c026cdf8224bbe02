#pragma once
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/src/PostgresDatabase.h"
#include "server/src/Storage.h"

namespace slotserver {

// A pool of connections to one PostgreSQL database. Any number of server
// processes may share the database: sessions and every balance live there,
// and a player's requests take turns on the player's row lock. A connection
// the server dropped is made again when next leased; while the database is
// away, a lease fails (the request answers 503 and changes nothing).
class PostgresStorage : public Storage {
  public:
    // Connects `connections` times; retries for up to `waitSeconds` while the
    // database does not answer yet (it may be starting beside us), and fails
    // at once on a refusal that waiting cannot mend (a wrong password, an
    // unknown database).
    bool open(const std::string& url, int connections, double waitSeconds, std::string& error);
    void run(const Work& work) override;
    bool remote() const override { return true; }

  private:
    // Waits for a free connection, made again when the database dropped it;
    // throws DatabaseError when it cannot be.
    PostgresDatabase& acquire();
    void release(PostgresDatabase& db);

    std::vector<std::unique_ptr<PostgresDatabase>> all_;
    std::vector<PostgresDatabase*> free_;
    std::mutex mutex_;
    std::condition_variable returned_;
};

}  // namespace slotserver
