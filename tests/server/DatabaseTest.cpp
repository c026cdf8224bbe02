/*
 * Runs the server's database layer against real files and checks what survives a commit, a failure
 * or a reopening. The Database tests drive SqliteDatabase directly: its write-ahead log under
 * load, the visibility of a commit to another connection, and the upgrade of an old schema. The
 * Storage tests check how an open that cannot succeed reports itself. The GroupCommit tests send
 * concurrent requests through Storage::withConnection: GroupFixture::together holds the first
 * request open while others queue behind it, and the exceptions caught and the rows left in grants
 * tell whose work was kept.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

#include "server/src/DatabaseError.h"
#include "server/src/ServerConfig.h"
#include "server/src/SqliteDatabase.h"
#include "server/src/Storage.h"
#include "server/src/Transaction.h"
#include "tests/server/ServerTestHarness.h"

TEST(Database, TheLogIsCheckpointedWhileWritersKeepWriting) {
    // mkdtemp writes the chosen name over the X's, so the pattern has to be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/slot-server-wal-XXXXXX";
    std::string dir = mkdtemp(pattern);
    // The limits count log frames, one per page written. Only backstopFrames enters the check at
    // the end: half of 16384 is 8192 frames, about 33.7 MB of log.
    slotserver::WalCheckpointer::Limits limits;
    limits.wakeFrames = 256;
    limits.finishFrames = 32;
    limits.backstopFrames = 16384;
    slotserver::SqliteDatabase db;
    std::string error;
    ASSERT_TRUE(db.open(dir + "/game.db", false, error, limits)) << error;
    EXPECT_EQ(db.version(), slotserver::Database::schemaVersion);
    db.exec("PRAGMA foreign_keys=OFF");  // grants of a player that does not exist
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Far more commits than the 16384 frames of the backstop: at one page or more per commit, a
    // log that was never restarted would pass 40000 frames.
    const long long wanted = 40000;
    long long commits = 0;
    while (commits < wanted && std::chrono::steady_clock::now() < until) {
        // One transaction per row, so that the loop makes 40000 separate commits and not one large
        // one.
        slotserver::Transaction tx(db);
        slotserver::Statement st = db.prepare(
            "INSERT INTO grants(player_id, kind, coins_cents, chips, created_at, expires_at) VALUES(1, 'x', "
            "?1, 0, 0, 0)");
        st.bind(1, commits).run();
        tx.commit();
        ++commits;
    }
    // Each commit appends at least one page, and the writer never pauses. The
    // log file keeps the largest size the log reached: had the log not been
    // copied and started again well before the backstop, it would hold at
    // least backstopFrames pages.
    const auto frames = std::filesystem::file_size(dir + "/game.db-wal") / (4096 + 24);
    // Checked before the size, because a run cut short by the 60 seconds could leave a small log
    // that proves nothing.
    ASSERT_EQ(commits, wanted);
    // In the log a page is preceded by a 24-byte header, so a frame takes 4120 bytes when pages
    // have 4096. The 32-byte header of the whole file is too small to change the comparison.
    EXPECT_LT(frames, static_cast<unsigned long>(limits.backstopFrames / 2));
    {
        // Copying and restarting the log must not lose rows. The block ends the statement's life
        // before the database is closed.
        slotserver::Statement count = db.prepare("SELECT COUNT(*) FROM grants");
        ASSERT_TRUE(count.step());
        EXPECT_EQ(count.integer(0), wanted);
    }
    db.close();
    std::filesystem::remove_all(dir);
}

TEST(Database, ACommitIsInTheLogForOtherConnectionsWhenItReturns) {
    // The writer's log frames are gathered and written at once (WalWriteVfs):
    // another connection, reading the file on its own, must find each commit
    // as soon as it returned, a small one and one larger than what is gathered
    // before a write.
    char pattern[] = "/tmp/slot-server-wal-XXXXXX";
    std::string dir = mkdtemp(pattern);
    slotserver::SqliteDatabase db;
    std::string error;
    ASSERT_TRUE(db.open(dir + "/game.db", false, error)) << error;
    db.exec("PRAGMA foreign_keys=OFF");
    // A plain SQLite handle that shares nothing with db but the files, so it sees a commit only
    // once the log holds it.
    sqlite3* reader = nullptr;
    ASSERT_EQ(sqlite3_open_v2((dir + "/game.db").c_str(), &reader, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    // Packs the row count and the summed length of kind into one number, count * 1000000 + bytes,
    // or -1 if the query yields no row. One row of 3000 bytes gives 1003000. Finalizing the
    // statement ends the read, so the next call looks at the newest commit and not at an old
    // snapshot.
    auto rows = [&] {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(reader, "SELECT COUNT(*), COALESCE(SUM(LENGTH(kind)), 0) FROM grants", -1, &st, nullptr);
        long long n = -1;
        if (sqlite3_step(st) == SQLITE_ROW) n = sqlite3_column_int64(st, 0) * 1000000 + sqlite3_column_int64(st, 1);
        sqlite3_finalize(st);
        return n;
    };
    const std::string big(3000, 'k');
    long long count = 0, bytes = 0;
    // The commit of 800 rows carries 2.4 million bytes of text; the single row after it shows that
    // a small commit is still written out at once when a large one went before.
    for (int rowsInCommit : {1, 1, 800, 1}) {
        slotserver::Transaction tx(db);
        for (int i = 0; i < rowsInCommit; ++i) {
            slotserver::Statement st = db.prepare(
                "INSERT INTO grants(player_id, kind, coins_cents, chips, created_at, expires_at) VALUES(1, ?1, 0, 0, "
                "0, 0)");
            st.bind(1, big).run();
        }
        tx.commit();
        count += rowsInCommit;
        bytes += rowsInCommit * static_cast<long long>(big.size());
        // Read straight after commit() with no wait or retry, which would hide a late write. After
        // the third commit 802 rows and 2406000 bytes are expected, so 804406000.
        EXPECT_EQ(rows(), count * 1000000 + bytes) << rowsInCommit;
    }
    sqlite3_close(reader);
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
        // Opening an absent file creates the current schema, which the batch below cuts back to
        // the old shape.
        ASSERT_TRUE(db.open(dir + "/game.db", false, error)) << error;
        // The index goes first, since SQLite refuses to drop a column that an index uses. Setting
        // user_version last makes the next open take the file for version 1 and upgrade it.
        db.exec(
            "DROP INDEX players_public_name; ALTER TABLE players DROP COLUMN public_name; "
            "ALTER TABLE players DROP COLUMN claim_evidence; "
            "INSERT INTO players(name, password_hash, type, created_at, coins_cents, chips, last_bonus_at) "
            "VALUES('alice', 'h', 1, 0, 0, 0, 0), ('device-0001', 'h', 2, 0, 0, 0, 0); PRAGMA "
            "user_version=1");
    }
    // The first connection ended with its block, so this open starts from the file alone and has
    // to bring the schema up to date.
    slotserver::SqliteDatabase db;
    ASSERT_TRUE(db.open(dir + "/game.db", false, error)) << error;
    {
        // Ordered by id, the rows come as inserted: alice, of type 1, keeps her name as public
        // name, while device-0001, of type 2, must not show its own. Its new name is Guest and
        // seven more characters, 12 in all; those seven are left unchecked.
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
        // The block destroys this storage before the second open, which then has to learn the
        // version from the database itself.
        std::unique_ptr<slotserver::Storage> storage = slotserver::Storage::open(config, error);
        ASSERT_TRUE(storage) << error;
        storage->withConnection([](slotserver::Database& db) {
            db.exec(ServerTestHarness::postgresUrl().empty() ? "PRAGMA user_version=99"
                                                             : "UPDATE slot_schema SET version = 99");
        });
    }
    EXPECT_FALSE(slotserver::Storage::open(config, error));
    // The message has to give the reason, so the word "newer" in it is part of what the server
    // must keep.
    EXPECT_NE(error.find("newer"), std::string::npos) << error;
}

TEST(Storage, ADatabaseThatDoesNotAnswerFailsTheStartInTimeAndNamesNoPassword) {
    char pattern[] = "/tmp/slot-server-nopg-XXXXXX";
    std::string dir = mkdtemp(pattern);
    slotserver::ServerConfig config;
    // One second of waiting is configured; the limit of five below leaves room for a slow machine
    // while still catching an open that hangs.
    config.dbWaitSeconds = 1;
    // The password stands once in the user part of the URL and once as a query parameter, since
    // both forms must be hidden. A host that is a path makes libpq look for a Unix socket in that
    // folder; the folder is empty, so the connection fails without any network.
    for (const std::string& url : {"postgresql://slot:hunter2secret@/slot?host=" + dir,
                                   "postgresql:///slot?host=" + dir + "&password=hunter2secret"}) {
        config.dbPath = url;
        std::string error;
        auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(slotserver::Storage::open(config, error));
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        EXPECT_FALSE(error.empty());
        // Searching for the first part of the password also catches a message that shows only a
        // piece of it.
        EXPECT_EQ(error.find("hunter2"), std::string::npos) << error;
        EXPECT_EQ(slotserver::Storage::describe(url).find("hunter2"), std::string::npos);
    }
    std::filesystem::remove_all(dir);
}

namespace {
// A SQLite storage in a folder of its own, with one player for the grants to belong to.
struct GroupFixture {
    std::string dir;
    std::unique_ptr<slotserver::Storage> storage;
    // Only player 1 is inserted. A grant for 1 therefore satisfies the foreign key, and one for
    // 999 breaks it, which the tests use to provoke an error.
    GroupFixture() {
        char pattern[] = "/tmp/slot-server-group-XXXXXX";
        dir = mkdtemp(pattern);
        slotserver::ServerConfig config;
        config.dbPath = dir + "/game.db";
        std::string error;
        storage = slotserver::Storage::open(config, error);
        EXPECT_TRUE(storage) << error;
        storage->withConnection([](slotserver::Database& db) {
            db.exec(
                "INSERT INTO players(id, name, password_hash, type, created_at, coins_cents, chips, last_bonus_at) "
                "VALUES(1, 'alice', 'h', 1, 0, 0, 0, 0)");
        });
    }
    ~GroupFixture() {
        // Members are destroyed after the destructor's body, so without this reset the folder
        // would be deleted under an open database.
        storage.reset();
        std::filesystem::remove_all(dir);
    }
    // Opens no transaction itself, so the caller decides how the row can be taken back. An unknown
    // player fails here at once, unless the foreign key check was deferred to COMMIT.
    static void grant(slotserver::Database& db, long long player, long long coins) {
        slotserver::Statement st = db.prepare(
            "INSERT INTO grants(player_id, kind, coins_cents, created_at, expires_at) VALUES(?1, 'x', ?2, 0, 0)");
        st.bind(1, player).bind(2, coins).run();
    }
    // Sorted by amount, because the order in which the queued threads ran is not fixed.
    std::vector<long long> grants() {
        return storage->withConnection([](slotserver::Database& db) {
            std::vector<long long> coins;
            slotserver::Statement st = db.prepare("SELECT coins_cents FROM grants ORDER BY coins_cents");
            while (st.step()) coins.push_back(st.integer(0));
            return coins;
        });
    }
    // Runs `first` and, while it works, each of `others` from a thread of its own, so that
    // they queue behind it and join its commit; answers which of them threw.
    using Body = std::function<void(slotserver::Database&)>;
    // Element 0 of the answer belongs to `first` and element i + 1 to others[i]. `first` must
    // return normally: `started` is set only after it, and the calling thread waits for that
    // before it makes the others.
    std::vector<bool> together(const Body& first, const std::vector<Body>& others) {
        std::atomic<bool> started{false};
        std::atomic<int> queued{0};
        std::vector<bool> threw(others.size() + 1, false);
        std::thread leader([&] {
            try {
                storage->withConnection([&](slotserver::Database& db) {
                    first(db);
                    started = true;
                    while (queued < static_cast<int>(others.size())) std::this_thread::yield();
                    // `queued` is raised just before a thread calls withConnection, so it does not
                    // prove that the thread is waiting there. The pause gives the threads time to
                    // get into the queue while the leader still holds the connection.
                    std::this_thread::sleep_for(std::chrono::milliseconds(200));
                });
            } catch (const slotserver::DatabaseError&) {
                // The error can come after the body has finished, when the shared commit fails, so
                // the try block encloses the whole call.
                threw[0] = true;
            }
        });
        while (!started) std::this_thread::yield();
        std::vector<std::thread> threads;
        for (size_t i = 0; i < others.size(); ++i) {
            // The index is copied, as the loop changes it while the thread runs; the rest may be
            // shared by reference because the threads are joined before this function returns.
            threads.emplace_back([&, i] {
                queued += 1;
                try {
                    storage->withConnection(others[i]);
                } catch (const slotserver::DatabaseError&) {
                    threw[i + 1] = true;
                }
            });
        }
        leader.join();
        for (auto& t : threads) t.join();
        return threw;
    }
};
}  // namespace

TEST(GroupCommit, ARefusalTakesBackOnlyItsOwnWork) {
    GroupFixture f;
    // Builds a request body. The inner lambda copies its values, since the arguments are gone by
    // the time a thread runs it. With commit false the Transaction ends uncommitted, which undoes
    // the grant without throwing.
    auto inTransaction = [](long long player, long long coins, bool commit) {
        return [=](slotserver::Database& db) {
            slotserver::Transaction tx(db);
            GroupFixture::grant(db, player, coins);
            if (commit) tx.commit();
        };
    };
    const std::vector<bool> threw = f.together(inTransaction(1, 1, true),
                                               {inTransaction(1, 2, false),     // refused: returns without commit
                                                inTransaction(1, 3, true),
                                                inTransaction(999, 4, true),    // no such player: a constraint
                                                inTransaction(1, 5, true)});
    // Only the grant for player 999 throws. The uncommitted one returns normally, yet its amount 2
    // is missing below, just like the 4.
    EXPECT_EQ(threw, (std::vector<bool>{false, false, false, true, false}));
    EXPECT_EQ(f.grants(), (std::vector<long long>{1, 3, 5}));
}

TEST(GroupCommit, WorkThatRefusesBeforeItWritesNeedsNoSavepointOfItsOwn) {
    using Undo = slotserver::Transaction::Undo;
    GroupFixture f;
    auto own = [](slotserver::Database& db) {
        slotserver::Transaction tx(db);
        GroupFixture::grant(db, 1, 1);
        tx.commit();
    };
    // Refused before any write: nothing to take back, the group goes on.
    const std::vector<bool> threw = f.together(own, {[](slotserver::Database& db) {
                                                         // Undo::Group does without a savepoint, so this work
                                                         // could be undone only together with the group's. It
                                                         // ends uncommitted but wrote nothing, so the grants
                                                         // 1 and 3 must both survive.
                                                         slotserver::Transaction tx(db, Undo::Group);
                                                     },
                                                     [](slotserver::Database& db) {
                                                         slotserver::Transaction tx(db);
                                                         GroupFixture::grant(db, 1, 3);
                                                         tx.commit();
                                                     }});
    EXPECT_EQ(threw, (std::vector<bool>{false, false, false}));
    EXPECT_EQ(f.grants(), (std::vector<long long>{1, 3}));
}

TEST(GroupCommit, WorkWithoutSavepointTakenBackAfterItWroteFailsTheGroupBeforeIt) {
    using Undo = slotserver::Transaction::Undo;
    GroupFixture f;
    // Its first write stays in the group's transaction when the second fails:
    // only rolling back the whole transaction takes it back, so the work the
    // group did before it is neither kept nor acknowledged.
    const std::vector<bool> threw = f.together(
        [](slotserver::Database& db) {
            slotserver::Transaction tx(db);
            GroupFixture::grant(db, 1, 1);
            tx.commit();
        },
        {[](slotserver::Database& db) {
            slotserver::Transaction tx(db, Undo::Group);
            GroupFixture::grant(db, 1, 2);
            GroupFixture::grant(db, 999, 4);  // no such player: a constraint
            tx.commit();
        }});
    // The leader's body ended well and called commit(), yet its call throws too: commit() inside a
    // group is not final until the group's own commit succeeds.
    EXPECT_EQ(threw, (std::vector<bool>{true, true}));
    EXPECT_TRUE(f.grants().empty());
    // A later request has to find a usable connection, with nothing left over from the transaction
    // that was rolled back.
    f.storage->withConnection([](slotserver::Database& db) {
        slotserver::Transaction tx(db, Undo::Group);
        GroupFixture::grant(db, 1, 7);
        tx.commit();
    });
    EXPECT_EQ(f.grants(), (std::vector<long long>{7}));
}

TEST(GroupCommit, WhenTheCommitFailsNoRequestOfTheGroupIsAcknowledgedOrKept) {
    GroupFixture f;
    // A foreign key checked only at COMMIT: the group's commit fails, after every
    // request's own work went well.
    const std::vector<bool> threw = f.together(
        [](slotserver::Database& db) {
            slotserver::Transaction tx(db);
            db.exec("PRAGMA defer_foreign_keys=ON");
            GroupFixture::grant(db, 999, 1);
            tx.commit();
        },
        {[](slotserver::Database& db) {
             slotserver::Transaction tx(db);
             GroupFixture::grant(db, 1, 2);
             tx.commit();
         },
         [](slotserver::Database& db) { GroupFixture::grant(db, 1, 3); }});
    // The third request opens no Transaction at all and still fails with the others, since its row
    // was in the same commit.
    EXPECT_EQ(threw, (std::vector<bool>{true, true, true}));
    EXPECT_TRUE(f.grants().empty());
    // The next group commits as usual.
    f.storage->withConnection([](slotserver::Database& db) { GroupFixture::grant(db, 1, 7); });
    EXPECT_EQ(f.grants(), (std::vector<long long>{7}));
}

TEST(GroupCommit, UnderSustainedLoadEveryRequestIsRunOnceAndReturnsAfterItsCommit) {
    // Eight threads with no pause between requests keep the queue full, so the
    // lead passes from thread to thread; every five hundredth request takes 2 ms,
    // longer than a waiting thread watches before it sleeps.
    GroupFixture f;
    constexpr int kThreads = 8, kEach = 3000;
    std::atomic<int> ran{0};
    std::atomic<int> lateReturns{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                // Gives each request an amount of its own: thread 2 at i = 5 writes 6005, and
                // together the threads cover 0 to 23999 without a gap.
                const long long coins = t * kEach + i;
                f.storage->withConnection([&](slotserver::Database& db) {
                    // Counts runs of the body, so a request executed twice would push the total
                    // above 24000.
                    ran += 1;
                    GroupFixture::grant(db, 1, coins);
                    if (i % 500 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
                });
                // Returned means committed: a reader outside the group sees the grant.
                if (i % 100 == 0) {
                    sqlite3* reader = nullptr;
                    sqlite3_open_v2((f.dir + "/game.db").c_str(), &reader, SQLITE_OPEN_READONLY, nullptr);
                    sqlite3_stmt* st = nullptr;
                    sqlite3_prepare_v2(reader, "SELECT COUNT(*) FROM grants WHERE coins_cents = ?1", -1, &st, nullptr);
                    sqlite3_bind_int64(st, 1, coins);
                    // A reader that cannot open or query the file counts as a late return too, so
                    // such a failure is not passed over.
                    if (sqlite3_step(st) != SQLITE_ROW || sqlite3_column_int(st, 0) != 1) lateReturns += 1;
                    sqlite3_finalize(st);
                    sqlite3_close(reader);
                }
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(ran.load(), kThreads * kEach);
    EXPECT_EQ(lateReturns.load(), 0);
    std::vector<long long> coins = f.grants();
    // The size is settled first, so the loop below compares a full list.
    ASSERT_EQ(coins.size(), static_cast<size_t>(kThreads * kEach));
    // The amounts come back sorted, so amount i at position i means that none is missing and none
    // was stored twice.
    for (size_t i = 0; i < coins.size(); ++i) EXPECT_EQ(coins[i], static_cast<long long>(i));
}
