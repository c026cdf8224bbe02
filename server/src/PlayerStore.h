#pragma once
#include <json/json.h>

#include <string>

#include "server/src/PlayerRecord.h"

namespace slotserver {

class Database;

// Reading and writing player rows, and the "userinfo" object every reply that
// carries the player's record is built from.
class PlayerStore {
  public:
    static bool load(Database& db, long long id, PlayerRecord& out);
    // By login name (sign-in, registration).
    static bool findByName(Database& db, const std::string& name, PlayerRecord& out);
    // By the name players see: every request that names another player.
    static bool findByPublicName(Database& db, const std::string& name, PlayerRecord& out);
    // Inserts `record` (id ignored) and returns the new id; throws DatabaseError
    // (isConstraint) when the name is taken.
    static long long insert(Database& db, const PlayerRecord& record);
    // Writes every field that play and profile edits change.
    static void save(Database& db, const PlayerRecord& record);
    // Writes only the balances, counters and statistics (the spin path).
    static void saveBalances(Database& db, const PlayerRecord& record);
    // `after` is `before` (the row as read) with changes: writes the columns
    // save() writes if any of them changed, else those of saveBalances if any
    // of those changed, else nothing (a profile update that repeats what the
    // row holds costs the one writer no statement).
    static void saveChanges(Database& db, const PlayerRecord& before, const PlayerRecord& after);
    static int accountsOnDevice(Database& db, const std::string& deviceId);

    // `levelUpRewardCoins` is what this very reply paid for levels reached (0 otherwise).
    static Json::Value userInfo(const PlayerRecord& record, double now, long long levelUpRewardCoins);
    // {"result": result, "userinfo": userInfo(…)} as text, byte for byte what
    // ServiceReply::json writes for it, without building the JSON tree (which
    // costs a spin's reply about a hundred allocations).
    static std::string recordReply(const std::string& result, const PlayerRecord& record, double now,
                                   long long levelUpRewardCoins);
    // Coins as the device's text: whole coins without decimals, else two decimals.
    static std::string moneyText(long long cents);
    static double secondsSinceBonus(const PlayerRecord& record, double now);
};

}  // namespace slotserver
