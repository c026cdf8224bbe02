/*
 * Picks the back end from the form of the configured path: a PostgreSQL URL opens a
 * PostgresStorage, anything else is taken as a SQLite file.
 */
#include "server/src/Storage.h"

#include "server/src/PostgresStorage.h"
#include "server/src/ServerConfig.h"
#include "server/src/SqliteStorage.h"

namespace slotserver {

bool Storage::isPostgresUrl(const std::string& where) {
    // rfind with position 0 can match only at the start, so it tests a prefix without scanning on.
    return where.rfind("postgresql://", 0) == 0 || where.rfind("postgres://", 0) == 0;
}

std::string Storage::describe(const std::string& where) {
    if (!isPostgresUrl(where)) return where;
    std::string out = where;
    const size_t start = out.find("//") + 2;
    const size_t at = out.find('@', start);
    const size_t colon = out.find(':', start);
    if (at != std::string::npos && colon < at) out.replace(colon + 1, at - colon - 1, "***");
    for (size_t p = out.find("password="); p != std::string::npos; p = out.find("password=", p + 1)) {
        const size_t end = out.find('&', p);
        // The 9 is the length of "password="; the value runs to the next & or the end.
        out.replace(p + 9, (end == std::string::npos ? out.size() : end) - p - 9, "***");
    }
    return out;
}

std::unique_ptr<Storage> Storage::open(const ServerConfig& config, std::string& error) {
    if (isPostgresUrl(config.dbPath)) {
        auto postgres = std::make_unique<PostgresStorage>();
        if (!postgres->open(config.dbPath, config.dbConnections, config.dbWaitSeconds, error)) return nullptr;
        return postgres;
    }
    auto sqlite = std::make_unique<SqliteStorage>();
    if (!sqlite->open(config.dbPath, config.fullSync, error)) return nullptr;
    return sqlite;
}

}  // namespace slotserver
