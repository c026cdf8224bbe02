#pragma once

namespace slotserver {

class Database;

// A write transaction of the connection, rolled back when left without commit() (an error
// or an early refusal), so a balance change is applied whole or not at all.
class Transaction {
  public:
    // Own: a refusal may come after writes, and takes back this transaction's
    // work alone. Group: every refusal comes before the first write, so
    // taking back after a write is only ever an error's, and may take back
    // (and fail) the other requests of a group commit with it; on SQLite that
    // spares a savepoint per request.
    enum class Undo { Own, Group };
    explicit Transaction(Database& db, Undo undo = Undo::Own);
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    ~Transaction();
    void commit();

  private:
    Database& db_;
    Undo undo_;
    bool open_;
};

}  // namespace slotserver
