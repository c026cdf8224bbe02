/*
 * Creates, finds and ends login sessions, keeping only a token's digest in the database while the
 * token itself goes into the client's cookie. create stores the digest and returns the token;
 * lookup and remove digest a presented token the same way to find its row. None of these methods
 * opens a transaction, so their changes belong to whatever the caller has open.
 */
#include "server/src/SessionStore.h"

#include "server/src/Database.h"
#include "server/src/PasswordHasher.h"

namespace slotserver {

std::string SessionStore::create(Database& db, long long playerId, long long now, long long lifetimeSeconds) {
    // Expired sessions of this player go when a new one starts, which keeps
    // the table small without a sweeper thread.
    Statement purge = db.prepare("DELETE FROM sessions WHERE player_id = ?1 AND expires_at <= ?2");
    purge.bind(1, playerId).bind(2, now).run();
    std::string token = PasswordHasher::randomToken();
    Statement st = db.prepare(
        "INSERT INTO sessions(token_digest, player_id, created_at, expires_at) VALUES(?1, ?2, ?3, ?4)");
    st.bind(1, PasswordHasher::tokenDigest(token))
        .bind(2, playerId)
        .bind(3, now)
        .bind(4, now + lifetimeSeconds);
    st.run();
    return token;
}

long long SessionStore::lookup(Database& db, const std::string& token, long long now) {
    return lookupDigest(db, digestOf(token), now);
}

// Any length but 64 gives an empty digest, which lookupDigest answers with 0 without a query.
std::string SessionStore::digestOf(const std::string& token) {
    return token.size() == 64 ? PasswordHasher::tokenDigest(token) : std::string();
}

long long SessionStore::lookupDigest(Database& db, const std::string& digest, long long now) {
    if (digest.empty()) return 0;
    Statement st = db.prepare("SELECT player_id, expires_at FROM sessions WHERE token_digest = ?1");
    st.bind(1, digest);
    if (!st.step()) return 0;
    // The expiry second is already dead: created at 1000 for 60 seconds, a session answers at 1059
    // but not at 1060. The row stays until create purges it or remove deletes it.
    if (st.integer(1) <= now) return 0;
    return st.integer(0);
}

void SessionStore::remove(Database& db, const std::string& token) {
    if (token.size() != 64) return;
    Statement st = db.prepare("DELETE FROM sessions WHERE token_digest = ?1");
    st.bind(1, PasswordHasher::tokenDigest(token)).run();
}

std::string SessionStore::tokenFromCookieHeader(const std::string& header) {
    const std::string key = std::string(cookieName) + "=";
    size_t pos = 0;
    while (pos < header.size()) {
        while (pos < header.size() && (header[pos] == ' ' || header[pos] == ';')) ++pos;
        size_t end = header.find(';', pos);
        if (end == std::string::npos) end = header.size();
        // The "=" in key keeps longer cookie names from matching. For "a=1; SLOTSESSION=abc" the
        // first pass ends at 3, the second starts at 5 and returns "abc".
        if (header.compare(pos, key.size(), key) == 0)
            return header.substr(pos + key.size(), end - pos - key.size());
        pos = end;
    }
    return std::string();
}

std::string SessionStore::setCookieHeader(const std::string& token, long long lifetimeSeconds) {
    return std::string(cookieName) + "=" + token + "; Path=/; Max-Age=" + std::to_string(lifetimeSeconds) +
           "; HttpOnly; SameSite=Lax";
}

}  // namespace slotserver
