#pragma once
#include <string>

namespace slotserver {

class Database;

// Sessions: a random 256-bit token in the client's cookie, its digest and
// expiry in the database. A token unknown or past its expiry is no session.
class SessionStore {
  public:
    static constexpr const char* cookieName = "SLOTSESSION";

    // Returns the new token; called inside the request's database work.
    static std::string create(Database& db, long long playerId, long long now, long long lifetimeSeconds);
    // The player id of a live session, or 0.
    static long long lookup(Database& db, const std::string& token, long long now);
    // The same for a token's digest (empty: no session), which the caller
    // computed before it had the connection.
    static std::string digestOf(const std::string& token);
    static long long lookupDigest(Database& db, const std::string& digest, long long now);
    static void remove(Database& db, const std::string& token);
    // The value of our cookie in a Cookie header, or empty.
    static std::string tokenFromCookieHeader(const std::string& header);
    static std::string setCookieHeader(const std::string& token, long long lifetimeSeconds);
};

}  // namespace slotserver
