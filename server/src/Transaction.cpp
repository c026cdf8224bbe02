/*
 * Pairs a begin with a commit or rollback of the same kind, chosen by undo_.
 */
#include "server/src/Transaction.h"

#include "server/src/Database.h"

namespace slotserver {

Transaction::Transaction(Database& db, Undo undo) : db_(db), undo_(undo), open_(false) {
    if (undo_ == Undo::Own)
        db_.begin();
    else
        db_.beginWritesLast();
    open_ = true;
}

Transaction::~Transaction() {
    if (!open_) return;
    if (undo_ == Undo::Own)
        db_.rollback();
    else
        db_.rollbackWritesLast();
}

void Transaction::commit() {
    if (undo_ == Undo::Own)
        db_.commit();
    else
        db_.commitWritesLast();
    // Cleared only once the commit has returned: if it throws, the destructor still rolls back.
    open_ = false;
}

}  // namespace slotserver
