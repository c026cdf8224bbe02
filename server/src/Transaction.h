#pragma once

namespace slotserver {

class Database;

// A write transaction of the connection, rolled back when left without commit() (an error
// or an early refusal), so a balance change is applied whole or not at all.
class Transaction {
  public:
    explicit Transaction(Database& db);
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    ~Transaction();
    void commit();

  private:
    Database& db_;
    bool open_;
};

}  // namespace slotserver
