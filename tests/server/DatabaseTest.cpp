#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "server/src/ServerConfig.h"
#include "server/src/SqliteDatabase.h"
#include "server/src/Storage.h"
#include "server/src/Transaction.h"
#include "tests/server/ServerTestHarness.h"

TEST(Database, TheLogIsCheckpointedWhileWritersKeepWriting) {
    char pattern[] = "/tmp/slot-server-wal-XXXXXX";
    std::string dir = mkdtemp(pattern);
    std::mutex writeLock;
    slotserver::SqliteDatabase db;
    std::string error;
    ASSERT_TRUE(db.open(dir + "/game.db", false, error, &writeLock)) << error;
    EXPECT_EQ(db.version(), slotserver::Database::schemaVersion);
    db.exec("PRAGMA foreign_keys=OFF");  // grants of a player that does not exist
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    long long commits = 0;
    while (commits < 20000 && std::chrono::steady_clock::now() < until) {
        std::lock_guard<std::mutex> lock(writeLock);
        slotserver::Transaction tx(db);
        slotserver::Statement st = db.prepare(
            "INSERT INTO grants(player_id, kind, coins_cents, chips, created_at, expires_at) VALUES(1, 'x', "
            "?1, 0, 0, 0)");
        st.bind(1, commits).run();
        tx.commit();
        ++commits;
    }
    // Each commit appends at least one page; without checkpoints the log would
    // hold them all. This writer never lets go of the lock for long, so the
    // background checkpoint may starve; the log still stays under the backstop.
    auto walBytes = std::filesystem::file_size(dir + "/game.db-wal");
    ASSERT_EQ(commits, 20000);
    EXPECT_LT(walBytes, 8192u * 4096u * 3 / 2);
    db.close();
    std::filesystem::remove_all(dir);
}

TEST(Database, GuestsOfAnOlderDatabaseGetPublicNames) {
    char pattern[] = "/tmp/slot-server-mig-XXXXXX";
    std::string dir = mkdtemp(pattern);
    std::string error;
    {
        // A version 1 database: no public names yet.
        slotserver::SqliteDatabase db;
        ASSERT_TRUE(db.open(dir + "/game.db", false, error)) << error;
        db.exec(
            "DROP INDEX players_public_name; ALTER TABLE players DROP COLUMN public_name; "
            "ALTER TABLE players DROP COLUMN claim_evidence; "
            "INSERT INTO players(name, password_hash, type, created_at, coins_cents, chips, last_bonus_at) "
            "VALUES('alice', 'h', 1, 0, 0, 0, 0), ('device-0001', 'h', 2, 0, 0, 0, 0); PRAGMA "
            "user_version=1");
    }
    slotserver::SqliteDatabase db;
    ASSERT_TRUE(db.open(dir + "/game.db", false, error)) << error;
    {
        slotserver::Statement st = db.prepare("SELECT name, public_name FROM players ORDER BY id");
        ASSERT_TRUE(st.step());
        EXPECT_EQ(st.text(1), "alice");
        ASSERT_TRUE(st.step());
        EXPECT_EQ(st.text(1).substr(0, 5), "Guest");
        EXPECT_EQ(st.text(1).size(), 12u);
    }
    db.close();
    std::filesystem::remove_all(dir);
}

TEST(Storage, ASchemaNewerThanTheServerIsRefused) {
    ServerTestHarness h;
    slotserver::ServerConfig config;
    std::filesystem::create_directory(h.dir() + "/newer");
    config.dbPath = h.freshDatabase(h.dir() + "/newer");
    std::string error;
    {
        std::unique_ptr<slotserver::Storage> storage = slotserver::Storage::open(config, error);
        ASSERT_TRUE(storage) << error;
        storage->withConnection([](slotserver::Database& db) {
            db.exec(ServerTestHarness::postgresUrl().empty() ? "PRAGMA user_version=99"
                                                             : "UPDATE slot_schema SET version = 99");
        });
    }
    EXPECT_FALSE(slotserver::Storage::open(config, error));
    EXPECT_NE(error.find("newer"), std::string::npos) << error;
}

TEST(Storage, ADatabaseThatDoesNotAnswerFailsTheStartInTimeAndNamesNoPassword) {
    char pattern[] = "/tmp/slot-server-nopg-XXXXXX";
    std::string dir = mkdtemp(pattern);
    slotserver::ServerConfig config;
    config.dbWaitSeconds = 1;
    for (const std::string& url : {"postgresql://slot:hunter2secret@/slot?host=" + dir,
                                   "postgresql:///slot?host=" + dir + "&password=hunter2secret"}) {
        config.dbPath = url;
        std::string error;
        auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(slotserver::Storage::open(config, error));
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(error.find("hunter2"), std::string::npos) << error;
        EXPECT_EQ(slotserver::Storage::describe(url).find("hunter2"), std::string::npos);
    }
    std::filesystem::remove_all(dir);
}
