#include "server/src/Transaction.h"

#include "server/src/Database.h"

namespace slotserver {

Transaction::Transaction(Database& db) : db_(db), open_(false) {
    db_.exec("BEGIN IMMEDIATE");
    open_ = true;
}

Transaction::~Transaction() {
    if (open_) db_.execNoThrow("ROLLBACK");
}

void Transaction::commit() {
    db_.exec("COMMIT");
    open_ = false;
}

}  // namespace slotserver
