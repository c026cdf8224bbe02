#include "server/src/SqliteDatabase.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>

#include "server/src/DatabaseError.h"
#include "server/src/WalWriteVfs.h"

namespace slotserver {

namespace {
// Version 1. Money is kept in hundredths of a coin so that sums stay exact;
// chips, experience and boosters are whole numbers. The CHECKs are the last
// guard against a negative balance should a rule above them ever slip.
const char* const kSchemaV1 = R"SQL(
CREATE TABLE players(
  id INTEGER PRIMARY KEY,
  name TEXT NOT NULL UNIQUE COLLATE NOCASE,
  password_hash TEXT NOT NULL,
  type INTEGER NOT NULL,
  device_id TEXT NOT NULL DEFAULT '',
  country TEXT NOT NULL DEFAULT '',
  created_at INTEGER NOT NULL,
  coins_cents INTEGER NOT NULL CHECK (coins_cents >= 0),
  chips INTEGER NOT NULL CHECK (chips >= 0),
  level INTEGER NOT NULL DEFAULT 1,
  experience INTEGER NOT NULL DEFAULT 0 CHECK (experience >= 0),
  boost2 INTEGER NOT NULL DEFAULT 0 CHECK (boost2 >= 0),
  boost3 INTEGER NOT NULL DEFAULT 0 CHECK (boost3 >= 0),
  boost5 INTEGER NOT NULL DEFAULT 0 CHECK (boost5 >= 0),
  boost10 INTEGER NOT NULL DEFAULT 0 CHECK (boost10 >= 0),
  bonus_count INTEGER NOT NULL DEFAULT 0,
  last_bonus_at REAL NOT NULL,
  head_pic TEXT NOT NULL DEFAULT '',
  sex TEXT NOT NULL DEFAULT '1',
  age TEXT NOT NULL DEFAULT '',
  address TEXT NOT NULL DEFAULT '',
  signature TEXT NOT NULL DEFAULT '',
  email TEXT NOT NULL DEFAULT '',
  online INTEGER NOT NULL DEFAULT 0,
  spins INTEGER NOT NULL DEFAULT 0,
  win_spins INTEGER NOT NULL DEFAULT 0,
  spend_cents INTEGER NOT NULL DEFAULT 0,
  win_cents INTEGER NOT NULL DEFAULT 0,
  max_win_cents INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX players_device ON players(device_id);
CREATE TABLE sessions(
  token_digest TEXT PRIMARY KEY,
  player_id INTEGER NOT NULL REFERENCES players(id) ON DELETE CASCADE,
  created_at INTEGER NOT NULL,
  expires_at INTEGER NOT NULL
) WITHOUT ROWID;
CREATE INDEX sessions_player ON sessions(player_id);
CREATE TABLE grants(
  id INTEGER PRIMARY KEY,
  player_id INTEGER NOT NULL REFERENCES players(id) ON DELETE CASCADE,
  kind TEXT NOT NULL,
  coins_cents INTEGER NOT NULL DEFAULT 0,
  chips INTEGER NOT NULL DEFAULT 0,
  created_at INTEGER NOT NULL,
  expires_at INTEGER NOT NULL
);
CREATE INDEX grants_player ON grants(player_id, id);
CREATE TABLE wheel_records(
  id INTEGER PRIMARY KEY,
  player_id INTEGER NOT NULL REFERENCES players(id) ON DELETE CASCADE,
  class INTEGER NOT NULL,
  stake INTEGER NOT NULL DEFAULT 0,
  chips INTEGER NOT NULL DEFAULT 0,
  experience INTEGER NOT NULL DEFAULT 0,
  boost3 INTEGER NOT NULL DEFAULT 0,
  boost5 INTEGER NOT NULL DEFAULT 0,
  win_money_cents INTEGER NOT NULL DEFAULT 0,
  ori_money TEXT NOT NULL DEFAULT '',
  ori_chips INTEGER NOT NULL DEFAULT 0,
  matched INTEGER NOT NULL DEFAULT 0,
  created_at INTEGER NOT NULL
);
CREATE TABLE wheel_spins(
  id INTEGER PRIMARY KEY,
  player_id INTEGER NOT NULL REFERENCES players(id) ON DELETE CASCADE,
  stake INTEGER NOT NULL,
  segment INTEGER NOT NULL,
  created_at INTEGER NOT NULL
);
CREATE TABLE messages(
  id INTEGER PRIMARY KEY,
  sender_id INTEGER NOT NULL,
  receiver_id INTEGER NOT NULL REFERENCES players(id) ON DELETE CASCADE,
  subject TEXT NOT NULL DEFAULT '',
  content TEXT NOT NULL DEFAULT '',
  type INTEGER NOT NULL DEFAULT 1,
  gift_num INTEGER NOT NULL DEFAULT 0,
  is_read INTEGER NOT NULL DEFAULT 0,
  created_at INTEGER NOT NULL
);
CREATE INDEX messages_receiver ON messages(receiver_id, id);
CREATE TABLE friends(
  player_id INTEGER NOT NULL REFERENCES players(id) ON DELETE CASCADE,
  friend_id INTEGER NOT NULL REFERENCES players(id) ON DELETE CASCADE,
  created_at INTEGER NOT NULL,
  PRIMARY KEY(player_id, friend_id)
) WITHOUT ROWID;
CREATE TABLE purchases(
  id INTEGER PRIMARY KEY,
  player_id INTEGER NOT NULL REFERENCES players(id) ON DELETE CASCADE,
  order_id TEXT NOT NULL UNIQUE,
  product_id TEXT NOT NULL,
  created_at INTEGER NOT NULL
);
)SQL";

// Version 2: the name other players see. A guest's login name is its device
// id, which is also its password, so it must never be shown; guests are shown
// by a public name the server gives them ("Guest" and seven digits). An
// account's public name is its name.
const char* const kSchemaV2 = R"SQL(
ALTER TABLE players ADD COLUMN public_name TEXT;
UPDATE players SET public_name = name WHERE type <> 2;
)SQL";
const char* const kSchemaV2Index =
    "CREATE UNIQUE INDEX players_public_name ON players(public_name COLLATE NOCASE)";

// Version 3: each player's running results per machine against the machine's odds (ClaimEvidence).
const char* const kSchemaV3 = R"SQL(
ALTER TABLE players ADD COLUMN claim_evidence BLOB NOT NULL DEFAULT x'';
)SQL";
}  // namespace

SqliteDatabase::~SqliteDatabase() {
    close();
}

void SqliteDatabase::close() {
    checkpointer_.stop();
    byAddress_.clear();
    cache_.clear();
    if (db_) {
        sqlite3_close(db_);
        db_ = nullptr;
    }
}

namespace {
// SQLite counts every allocation under one process-wide mutex unless told not
// to; the server reads none of those counts, and on the one writer's path the
// mutex's lock and unlock were a twentieth of its time. It can only be switched
// off before SQLite starts, so the first open does it.
void startSqlite() {
    static const bool started = [] {
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        return sqlite3_initialize() == SQLITE_OK;
    }();
    (void)started;
}
}  // namespace

bool SqliteDatabase::open(const std::string& path, bool fullSync, std::string& error,
                          const std::optional<WalCheckpointer::Limits>& checkpoints) {
    close();
    startSqlite();
    // The file holds password hashes and balances: only the server's user reads
    // it. SQLite gives the log and index files the database file's mode.
    if (path != ":memory:" && path.rfind("file:", 0) != 0) {
        int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd >= 0) ::close(fd);
    }
    int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             WalWriteVfs::name());
    if (rc != SQLITE_OK) {
        error = db_ ? sqlite3_errmsg(db_) : "cannot open database";
        close();
        return false;
    }
    try {
        exec("PRAGMA journal_mode=WAL");
        exec(fullSync ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL");
        exec("PRAGMA foreign_keys=ON");
        exec("PRAGMA busy_timeout=5000");
        migrate();
        // Checkpoints run beside the requests instead of inside their commits;
        // the hook replaces SQLite's automatic checkpoint (see WalCheckpointer).
        // An in-memory database (the fuzz targets') has no log to copy back.
        if (checkpoints && path != ":memory:" && checkpointer_.start(path, *checkpoints)) {
            sqlite3_wal_hook(
                db_,
                [](void* checkpointer, sqlite3* db, const char*, int logFrames) {
                    static_cast<WalCheckpointer*>(checkpointer)->afterCommit(db, logFrames);
                    return SQLITE_OK;
                },
                &checkpointer_);
        }
    } catch (const DatabaseError& e) {
        error = e.what();
        close();
        return false;
    }
    return true;
}

int SqliteDatabase::version() {
    Statement st = prepare("PRAGMA user_version");
    return st.step() ? static_cast<int>(st.integer(0)) : 0;
}

void SqliteDatabase::setVersion(int version) {
    std::string sql = "PRAGMA user_version=" + std::to_string(version);
    exec(sql.c_str());
}

const char* SqliteDatabase::schemaStep(int version, int part) const {
    switch (version * 2 + part) {
        case 2:
            return kSchemaV1;
        case 4:
            return kSchemaV2;
        case 5:
            return kSchemaV2Index;
        case 6:
            return kSchemaV3;
        default:
            return nullptr;
    }
}

void SqliteDatabase::exec(const char* sql) {
    char* message = nullptr;
    int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        std::string text = message ? message : sqlite3_errmsg(db_);
        sqlite3_free(message);
        throw DatabaseError(text, rc);
    }
}

void SqliteDatabase::control(const char* sql) {
    Statement st = prepare(sql);
    st.run();
}

void SqliteDatabase::begin() {
    control(grouped_ ? "SAVEPOINT work" : "BEGIN IMMEDIATE");
}

void SqliteDatabase::commit() {
    control(grouped_ ? "RELEASE work" : "COMMIT");
}

void SqliteDatabase::rollback() {
    if (grouped_) {
        // The group goes on without this work's changes (unless SQLite ended it, see groupLost).
        try {
            control("ROLLBACK TO work");
            control("RELEASE work");
        } catch (const DatabaseError&) {
        }
        return;
    }
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

void SqliteDatabase::beginWritesLast() {
    if (!grouped_) return begin();
    marks_.push_back(sqlite3_total_changes64(db_));
}

void SqliteDatabase::commitWritesLast() {
    if (!grouped_) return commit();
    if (!marks_.empty()) marks_.pop_back();
}

void SqliteDatabase::rollbackWritesLast() {
    if (!grouped_) return rollback();
    if (marks_.empty()) return;
    if (sqlite3_total_changes64(db_) != marks_.back()) spoiled_ = true;
    marks_.pop_back();
}

void SqliteDatabase::beginGroup() {
    marks_.clear();
    spoiled_ = false;
    control("BEGIN IMMEDIATE");
}

void SqliteDatabase::commitGroup() {
    control("COMMIT");
}

void SqliteDatabase::rollbackGroup() {
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

Statement SqliteDatabase::prepare(const char* sql) {
    auto known = byAddress_.find(sql);
    if (known != byAddress_.end() && std::strcmp(known->second->sql(), sql) == 0) return Statement(known->second);
    auto it = cache_.find(sql);
    if (it == cache_.end()) {
        sqlite3_stmt* stmt = nullptr;
        int rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
        if (rc != SQLITE_OK) throw DatabaseError(sqlite3_errmsg(db_), rc);
        it = cache_
                 .emplace(std::piecewise_construct, std::forward_as_tuple(sql),
                          std::forward_as_tuple(db_, stmt))
                 .first;
    }
    byAddress_[sql] = &it->second;
    return Statement(&it->second);
}

}  // namespace slotserver
