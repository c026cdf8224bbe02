#include "server/src/Storage.h"

#include "server/src/ServerConfig.h"
#include "server/src/SqliteStorage.h"

namespace slotserver {

bool Storage::isPostgresUrl(const std::string& where) {
    return where.rfind("postgresql://", 0) == 0 || where.rfind("postgres://", 0) == 0;
}

std::unique_ptr<Storage> Storage::open(const ServerConfig& config, std::string& error) {
    auto sqlite = std::make_unique<SqliteStorage>();
    if (!sqlite->open(config.dbPath, config.fullSync, error)) return nullptr;
    return sqlite;
}

}  // namespace slotserver
