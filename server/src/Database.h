#pragma once
#include <string>

#include "server/src/Statement.h"

namespace slotserver {

// One connection to the game's database, whichever back end holds it
// (SqliteDatabase, PostgresDatabase). Services write one SQL for both: `?N`
// parameters, RETURNING for new ids, ON CONFLICT for upserts, `COLLATE
// NOCASE` where a name is compared without letter case. A connection is used
// by one request at a time (Storage hands them out).
class Database {
  public:
    // Both back ends count schema versions alike; a database newer than this
    // server is refused at start.
    static constexpr int schemaVersion = 3;

    Database() = default;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;
    virtual ~Database() = default;

    virtual void exec(const char* sql) = 0;
    virtual Statement prepare(const char* sql) = 0;
    // A write transaction; rollback never throws.
    virtual void begin() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;
    // The same for work whose every refusal comes before its first write
    // (Transaction::Undo::Group): a back end may then spare the means of
    // taking back this work alone. Should such work be taken back after it
    // wrote all the same (an error), the back end must take back more,
    // never less: SqliteDatabase then fails its whole group.
    virtual void beginWritesLast() { begin(); }
    virtual void commitWritesLast() { commit(); }
    virtual void rollbackWritesLast() { rollback(); }
    // Holds the player's row for the rest of the transaction, so that two
    // requests of one player (from any server process) never interleave.
    virtual void lockPlayer(long long id) = 0;
    // Holds the accounts of a device for the rest of the transaction, so that
    // registrations from one device (on any server process) count them one
    // after another.
    virtual void lockDevice(const std::string& deviceId) = 0;
    virtual int version() = 0;
    // A guest public name no player holds yet (as public name or login name).
    std::string freshGuestName();

  protected:
    // Brings the schema up to `schemaVersion` in one transaction; throws
    // DatabaseError when the database is newer than this server.
    void migrate();
    // The back end's statements of one schema step (`part` 0 before the
    // guests get public names, 1 after); null when there are none.
    virtual const char* schemaStep(int version, int part) const = 0;
    virtual void setVersion(int version) = 0;
    // Taken inside the migration's transaction so that two processes
    // starting at once do not both migrate.
    virtual void lockSchema() {}
};

}  // namespace slotserver
