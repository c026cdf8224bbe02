#pragma once
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "server/src/Database.h"

namespace slotserver {

struct ServerConfig;

// Where the game's data lives, and the connections to it. A request hands its
// database work to run(), which calls it with a connection and returns when
// the work, and whatever it committed, is done; the back end decides how work
// of several requests shares connections. SqliteStorage runs the work of the
// requests waiting at one moment together, in one SQLite commit (group
// commit); PostgresStorage keeps a pool, and two requests of one player
// are kept apart by the database's row lock (Database::lockPlayer), whichever
// process they reach.
class Storage {
  public:
    // A piece of database work, borrowed for the call: run() returns only
    // when it is done, so it may refer to the caller's locals.
    class Work {
      public:
        template <class F>
        explicit Work(F& f)
            : body_(&f), call_([](void* body, Database& db) { (*static_cast<F*>(body))(db); }) {}
        void operator()(Database& db) const { call_(body_, db); }

      private:
        void* body_;
        void (*call_)(void*, Database&);
    };

    virtual ~Storage() = default;

    // `--db FILE` is a SQLite file; `--db postgresql://…` a PostgreSQL
    // database. Opens it, brings its schema up to date and answers null with
    // `error` set (never holding a password) when that fails.
    static std::unique_ptr<Storage> open(const ServerConfig& config, std::string& error);
    static bool isPostgresUrl(const std::string& where);
    // `where` fit for a log: a URL's password (user:PASSWORD@, password=…) blanked out.
    static std::string describe(const std::string& where);

    // Calls work(db) with a connection. What the work committed is durable
    // (at the configured level) when this returns; an exception of the work
    // comes out here, and DatabaseError also when no connection could be had
    // or the commit failed, in which case nothing the work did was kept.
    virtual void run(const Work& work) = 0;

    // body(Database&) through run(), answering what the body answers.
    template <class Body>
    auto withConnection(Body&& body) {
        using Result = std::invoke_result_t<Body&, Database&>;
        if constexpr (std::is_void_v<Result>) {
            auto call = [&](Database& db) { body(db); };
            run(Work(call));
        } else {
            std::optional<Result> out;
            auto call = [&](Database& db) { out.emplace(body(db)); };
            run(Work(call));
            return std::move(*out);
        }
    }
    // True when a request's work waits on the network (it then belongs on a
    // worker thread, not on the thread that reads connections).
    virtual bool remote() const = 0;
};

}  // namespace slotserver
