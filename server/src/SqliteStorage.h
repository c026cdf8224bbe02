#pragma once
#include <mutex>
#include <string>

#include "server/src/SqliteDatabase.h"
#include "server/src/Storage.h"

namespace slotserver {

// One SQLite connection behind one lock: a lease holds the lock, so the
// process's requests take turns and a player's changes never interleave.
class SqliteStorage : public Storage {
  public:
    bool open(const std::string& path, bool fullSync, std::string& error) {
        return db_.open(path, fullSync, error, &mutex_);
    }
    Lease acquire() override {
        mutex_.lock();
        return Lease(*this, db_);
    }
    bool remote() const override { return false; }

  protected:
    void release(Database&) override { mutex_.unlock(); }

  private:
    std::mutex mutex_;
    SqliteDatabase db_;
};

}  // namespace slotserver
