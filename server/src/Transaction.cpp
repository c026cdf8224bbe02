/*
 * Begins a write transaction on construction and rolls it back on destruction unless commit()
 * succeeded.
 */
#include "server/src/Transaction.h"

#include "server/src/Database.h"

namespace slotserver {

Transaction::Transaction(Database& db) : db_(db), open_(false) {
    db_.begin();
    open_ = true;
}

Transaction::~Transaction() {
    if (open_) db_.rollback();
}

void Transaction::commit() {
    db_.commit();
    // Reached only if the commit did not throw; otherwise the destructor still rolls back.
    open_ = false;
}

}  // namespace slotserver
