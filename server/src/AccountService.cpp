/*
 * Answers the account requests by turning form fields into short status codes, whose meaning
 * differs from handler to handler: "2" is a wrong password in login but success in changePassword.
 * The handlers that change a stored password check the input first, hash with no player locked,
 * then open a transaction that locks the player, loads the record again and saves it, because the
 * earlier copy may be stale by then. login and registerAccount finish in signedIn, which stores
 * the session and builds the reply with its cookie. A password change and the end of the player's
 * other sessions commit together.
 */
#include "server/src/AccountService.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "server/src/DatabaseError.h"
#include "server/src/InputRules.h"
#include "server/src/PlayerStore.h"
#include "server/src/ServerContext.h"
#include "server/src/SessionStore.h"
#include "server/src/Transaction.h"

namespace slotserver {

namespace {
// Reaching this count refuses the next account: with four on the device a fifth is created, with
// five the answer is "9".
constexpr int kAccountsPerDevice = 5;
constexpr size_t kMaxDeviceIdBytes = 64;

// Each piece goes through atoll, so one without leading digits counts as 0 and "3b" as 3. "1.10"
// gives {1, 10}, and an empty text gives {0}, never an empty list.
std::vector<long long> versionParts(const std::string& text) {
    std::vector<long long> parts;
    size_t pos = 0;
    // The <= lets an empty last piece count, so "1." gives {1, 0}. After the last piece pos is
    // size + 1, which ends the loop.
    while (pos <= text.size()) {
        size_t end = text.find('.', pos);
        if (end == std::string::npos) end = text.size();
        parts.push_back(std::atoll(text.substr(pos, end - pos).c_str()));
        pos = end + 1;
    }
    return parts;
}

// Device ids are made by the host: hex, UUIDs and the like. Anything else is
// refused rather than stored as an account name.
bool isPlausibleDeviceId(const std::string& id) {
    // An empty id is refused too, since it would become both the name and the password of a guest.
    if (id.empty() || id.size() > kMaxDeviceIdBytes) return false;
    for (char c : id) {
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                  c == '_' || c == '.' || c == ':';
        if (!ok) return false;
    }
    return true;
}
}  // namespace

namespace {
// Ends every session of `playerId` but the one of `keepToken` (none when empty).
void endOtherSessions(Database& db, long long playerId, const std::string& keepToken) {
    // Sessions are matched by the digest of their token, so the token to keep is digested before
    // the comparison. Call this inside the transaction that saves the new password, or one could
    // take effect without the other.
    Statement others = db.prepare("DELETE FROM sessions WHERE player_id = ?1 AND token_digest <> ?2");
    others.bind(1, playerId)
        .bind(2, keepToken.empty() ? std::string() : PasswordHasher::tokenDigest(keepToken));
    others.run();
}
}  // namespace

bool AccountService::versionAtLeast(const std::string& version, const std::string& minimum) {
    std::vector<long long> a = versionParts(version), b = versionParts(minimum);
    // The first differing part decides, and a missing part counts as 0: "1.2" equals "1.2.0", and
    // "2.0" beats "1.9.5" at the first part.
    for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        long long x = i < a.size() ? a[i] : 0, y = i < b.size() ? b[i] : 0;
        if (x != y) return x > y;
    }
    return true;
}

// Without a configured minimum every version is accepted. Otherwise an empty version reads as 0
// and is sent to the update address unless the minimum is itself zero.
ServiceReply AccountService::verifyVersion(const ServiceRequest& request) {
    const std::string& minimum = ctx_.config.currentVersion;
    if (minimum.empty() || versionAtLeast(request.form.get("curversion"), minimum))
        return ServiceReply::text("1", "1");
    return ServiceReply::text(ctx_.config.updateUrl, "update");
}

std::string AccountService::avatarOrRandom(const std::string& requested) const {
    if (InputRules::isValidAvatar(requested)) return requested;
    char name[32];
    // The + 1 starts the numbering at one, and %02u pads it to two digits, as in
    // user_headpic-01.png.
    std::snprintf(name, sizeof name, "user_headpic-%02u.png", PasswordHasher::randomBelow(30) + 1);
    return name;
}

// Callers need only a valid player.id: the rest of the record is loaded again under the lock, so
// the caller's copy is overwritten with the current one.
ServiceReply AccountService::signedIn(PlayerRecord& player) {
    long long now = static_cast<long long>(ctx_.now());
    std::string token;
    const bool found = ctx_.inTransaction([&](Database& db, Transaction& tx) {
        db.lockPlayer(player.id);
        // The player may have gone since the caller looked it up. Nothing has been written yet, so
        // leaving without a commit loses nothing, and the answer is "5".
        if (!PlayerStore::load(db, player.id, player)) return false;
        token = SessionStore::create(db, player.id, now, ctx_.config.sessionSeconds);
        player.online = true;
        PlayerStore::save(db, player);
        tx.commit();
        return true;
    });
    if (!found) return ServiceReply::json("5");
    // The reply is built after the commit, so its cookie never carries a token whose session was
    // not stored.
    Json::Value extra(Json::objectValue);
    extra["userinfo"] = PlayerStore::userInfo(player, ctx_.now(), 0);
    extra["isPayPal"] = ctx_.config.isPayPal;
    ServiceReply reply = ServiceReply::json("4", extra);
    reply.setCookie = SessionStore::setCookieHeader(token, ctx_.config.sessionSeconds);
    return reply;
}

void AccountService::verifyAgainstNobody(const std::string& password) {
    // The hash is made once, on the first unknown name. Simultaneous callers wait for it and
    // afterwards only read it, so no further lock is needed. The result of verify is ignored
    // because the answer is already settled.
    std::call_once(nobodyOnce_, [this] { nobodyHash_ = ctx_.hasher.hash(PasswordHasher::randomToken()); });
    if (!nobodyHash_.empty()) ctx_.hasher.verify(nobodyHash_, password);
}

ServiceReply AccountService::login(const ServiceRequest& request) {
    const std::string name = request.form.get("username");
    const std::string password = request.form.get("password");
    // Too many failures for this name or from this address: not judged at all.
    if (!ctx_.loginThrottle.allows(name, request.peer, ctx_.now())) return ServiceReply::json("10");
    PlayerRecord player;
    bool found = false;
    // An empty name skips the query but still takes the path of an unknown one, including the
    // recorded failure.
    if (!name.empty())
        found = ctx_.withDatabase([&](Database& db) { return PlayerStore::findByName(db, name, player); });
    if (!found) {
        verifyAgainstNobody(password);
        ctx_.loginThrottle.failed(name, request.peer, ctx_.now());
        return ServiceReply::json("1");
    }
    // The hash is checked outside the lock: it takes tens of milliseconds by design.
    if (!ctx_.hasher.verify(player.passwordHash, password)) {
        ctx_.loginThrottle.failed(name, request.peer, ctx_.now());
        return ServiceReply::json("2");
    }
    ctx_.loginThrottle.succeeded(name);
    return signedIn(player);
}

// Settles name and password, looks for an existing account, hashes, then counts and inserts in one
// transaction before signing in. The early lookups spare the costly hash; the count under the
// device lock and the database's constraints have the last word.
ServiceReply AccountService::registerAccount(const ServiceRequest& request) {
    const FormBody& f = request.form;
    const std::string type = f.get("userType");
    const std::string deviceId = f.get("DeviceID");
    const bool guest = type == "Guest";
    if (!guest && type != "RealUser") return ServiceReply::json("5");

    std::string name, password;
    if (guest) {
        // A guest account is the device: its name and password are the device id.
        if (!isPlausibleDeviceId(deviceId)) return ServiceReply::json("5");
        name = password = deviceId;
    } else {
        name = f.get("username");
        password = f.get("password");
        // Reserved names are tested first, so a name that is both reserved and malformed gets "7",
        // not "1".
        if (InputRules::isReservedName(name)) return ServiceReply::json("7");
        if (!InputRules::isValidName(name)) return ServiceReply::json("1");
        if (!InputRules::isValidName(password)) return ServiceReply::json("2");
        // Here the device id is only stored and counted, not used as a name, so just its length is
        // limited.
        if (deviceId.size() > kMaxDeviceIdBytes) return ServiceReply::json("5");
    }

    PlayerRecord existing;
    bool exists = false;
    int onDevice = 0;
    ctx_.withDatabase([&](Database& db) {
        exists = PlayerStore::findByName(db, name, existing);
        onDevice = PlayerStore::accountsOnDevice(db, deviceId);
    });
    if (exists) {
        // A guest registering again from its device signs in to its account.
        if (guest && existing.type == 2) {
            // This returns before the device limit is looked at, so a guest can get back to its
            // account on a device that already has five.
            if (!ctx_.hasher.verify(existing.passwordHash, password)) return ServiceReply::json("2");
            return signedIn(existing);
        }
        return ServiceReply::json("3");
    }
    if (onDevice >= kAccountsPerDevice) return ServiceReply::json("9");

    PlayerRecord player;
    player.name = name;
    player.publicName = name;
    // Hashing is slow, so it is done before the transaction and holds up no one waiting for the
    // device lock.
    player.passwordHash = ctx_.hasher.hash(password);
    if (player.passwordHash.empty()) return ServiceReply::json("5");
    player.type = guest ? 2 : 1;
    player.deviceId = deviceId;
    // A country code is letters; anything else is dropped rather than stored.
    for (char c : f.get("localcountry").substr(0, 8))
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) player.country += c;
    double now = ctx_.now();
    player.createdAt = static_cast<long long>(now);
    // The configured amount is in whole coins and the record in cents: 50 becomes 5000.
    player.coinsCents = ctx_.config.startCoins * 100;
    player.chips = ctx_.config.startChips;
    // A new player finds the first timed bonus ready.
    player.lastBonusAt = now - 10801;
    player.headPic = avatarOrRandom(f.get("userheadepic"));
    try {
        // The lambda gives a status code when refused and nullptr when the player was inserted.
        // The return type is spelled out because string literals and nullptr would not deduce to
        // one type.
        const char* refused = ctx_.inTransaction([&](Database& db, Transaction& tx) -> const char* {
            // Counted again inside the transaction, with the device held: two
            // registrations may have raced to here.
            db.lockDevice(deviceId);
            // With four accounts, two racing requests both pass the first count. One inserts the
            // fifth and commits; the other then gets the lock, counts five and answers "9".
            if (PlayerStore::accountsOnDevice(db, deviceId) >= kAccountsPerDevice) return "9";
            // Without this a guest's public name would be the device id, which is also its
            // password.
            if (guest) player.publicName = db.freshGuestName();
            player.id = PlayerStore::insert(db, player);
            tx.commit();
            return nullptr;
        });
        if (refused) return ServiceReply::json(refused);
    } catch (const DatabaseError& e) {
        // Another request may have taken the name after the lookup above, so the insert fails on a
        // constraint and gets the same "3" as a name found there. Other database errors pass to
        // the caller.
        if (e.isConstraint()) return ServiceReply::json("3");
        throw;
    }
    return signedIn(player);
}

// Turns a guest into a named account in place: the record keeps its id and balance, while name,
// password and type change.
ServiceReply AccountService::bindGuest(const ServiceRequest& request) {
    const std::string name = request.form.get("username");
    const std::string password = request.form.get("password");
    PlayerRecord player;
    // 0 is the result when no one is signed in. The record is copied out so the hashing below
    // happens after this scope has ended.
    const long long playerId = ctx_.signedIn(request, 0LL, [&](PlayerScope& s) {
        player = s.player;
        return player.id;
    });
    if (!playerId) return ServiceReply::json("8");
    if (player.type != 2) return ServiceReply::json("5");
    if (InputRules::isReservedName(name)) return ServiceReply::json("7");
    if (!InputRules::isValidName(name)) return ServiceReply::json("1");
    if (!InputRules::isValidName(password)) return ServiceReply::json("2");
    std::string hash = ctx_.hasher.hash(password);
    if (hash.empty()) return ServiceReply::json("5");
    try {
        const char* refused = ctx_.inTransaction([&](Database& db, Transaction& tx) -> const char* {
            db.lockPlayer(playerId);
            // The type is tested again under the lock, since a second bind request may have
            // finished while this one was hashing.
            if (!PlayerStore::load(db, playerId, player) || player.type != 2) return "5";
            PlayerRecord other;
            // The new name becomes both login name and public name, so it must be free as either.
            if (PlayerStore::findByName(db, name, other) || PlayerStore::findByPublicName(db, name, other))
                return "3";
            player.name = name;
            player.publicName = name;
            player.passwordHash = hash;
            player.type = 1;
            std::string pic = request.form.get("userheadepic");
            // An invalid picture leaves the guest's present one, whereas registration picks a
            // random one.
            if (InputRules::isValidAvatar(pic)) player.headPic = pic;
            PlayerStore::save(db, player);
            // The device id signed in as this guest; after binding, only the new
            // password does. Every other session of the guest ends.
            endOtherSessions(db, playerId, request.token);
            tx.commit();
            return nullptr;
        });
        if (refused) return ServiceReply::json(refused);
    } catch (const DatabaseError& e) {
        if (e.isConstraint()) return ServiceReply::json("3");
        throw;
    }
    Json::Value extra(Json::objectValue);
    extra["userinfo"] = PlayerStore::userInfo(player, ctx_.now(), 0);
    return ServiceReply::json("4", extra);
}

void AccountService::writeOutbox(const std::string& name, const std::string& email,
                                 const std::string& password) {
    // The mutex, O_APPEND and a single write per mail keep mails from different requests from
    // mixing in the file.
    std::lock_guard<std::mutex> lock(ctx_.outboxMutex);
    // Mode 0600 limits a newly created file to its owner, because it holds passwords in plain
    // text.
    int fd = ::open(ctx_.config.outboxPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return;
    char date[64];
    std::time_t t = static_cast<std::time_t>(ctx_.now());
    std::tm tm{};
    gmtime_r(&t, &tm);
    std::strftime(date, sizeof date, "%a, %d %b %Y %H:%M:%S +0000", &tm);
    std::string mail = "To: " + email + "\nDate: " + date + "\nSubject: Your new password\n\nHello " + name +
                       ",\n\nyour new password is: " + password + "\n\n";
    ssize_t written = ::write(fd, mail.data(), mail.size());
    (void)written;
    ::close(fd);
}

// An unknown name, an account without an email and a wrong email all get "2", so the reply does
// not say which it was.
ServiceReply AccountService::recoverPassword(const ServiceRequest& request) {
    const std::string name = request.form.get("user_name");
    const std::string email = request.form.get("user_email");
    if (!InputRules::isValidName(name) || email.empty()) return ServiceReply::text("1", "1");
    PlayerRecord player;
    bool found = false;
    found = ctx_.withDatabase([&](Database& db) { return PlayerStore::findByName(db, name, player); });
    // Only ASCII letters are folded, so "ABC" matches "abc" while other bytes must be identical.
    auto lower = [](std::string s) {
        for (char& c : s)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return s;
    };
    if (!found || player.email.empty() || lower(player.email) != lower(email))
        return ServiceReply::text("2", "2");
    std::string fresh = PasswordHasher::randomPassword();
    std::string hash = ctx_.hasher.hash(fresh);
    if (hash.empty()) return ServiceReply::text("2", "2");
    const bool changed = ctx_.inTransaction([&](Database& db, Transaction& tx) {
        db.lockPlayer(player.id);
        if (!PlayerStore::load(db, player.id, player)) return false;
        player.passwordHash = hash;
        PlayerStore::save(db, player);
        // Whoever knew the old password is signed out everywhere.
        endOtherSessions(db, player.id, std::string());
        tx.commit();
        return true;
    });
    if (!changed) return ServiceReply::text("2", "2");
    // Written after the commit, so no mail announces a password that was not stored. It goes to
    // the address in the record loaded under the lock.
    writeOutbox(player.name, player.email, fresh);
    return ServiceReply::text("3", "3");
}

ServiceReply AccountService::changePassword(const ServiceRequest& request) {
    const std::string oldPassword = request.form.get("OldPassword");
    const std::string newPassword = request.form.get("NewPassword");
    PlayerRecord player;
    const long long playerId = ctx_.signedIn(request, 0LL, [&](PlayerScope& s) {
        player = s.player;
        return player.id;
    });
    if (!playerId) return ServiceReply::json("1");
    // The cheap check of the new password comes before the slow check of the old one.
    if (!InputRules::isValidName(newPassword)) return ServiceReply::json("4");
    if (!ctx_.hasher.verify(player.passwordHash, oldPassword)) return ServiceReply::json("3");
    std::string hash = ctx_.hasher.hash(newPassword);
    if (hash.empty()) return ServiceReply::json("5");
    return ctx_.inTransaction([&](Database& db, Transaction& tx) {
        db.lockPlayer(playerId);
        if (!PlayerStore::load(db, playerId, player)) return ServiceReply::json("1");
        player.passwordHash = hash;
        PlayerStore::save(db, player);
        // Other devices signed in with the old password are signed out.
        endOtherSessions(db, playerId, request.token);
        tx.commit();
        return ServiceReply::json("2");
    });
}

ServiceReply AccountService::logout(const ServiceRequest& request) {
    ctx_.inTransaction([&](Database& db, Transaction& tx) {
        // The lookup must come before the removal, which deletes the link from token to player.
        // The token is removed even if no player is found.
        long long playerId = SessionStore::lookup(db, request.token, static_cast<long long>(ctx_.now()));
        SessionStore::remove(db, request.token);
        PlayerRecord player;
        if (playerId) db.lockPlayer(playerId);
        if (playerId && PlayerStore::load(db, playerId, player)) {
            player.online = false;
            PlayerStore::save(db, player);
        }
        tx.commit();
    });
    // "1" is what sends the device back to its login scene.
    return ServiceReply::json("1");
}

ServiceReply AccountService::serverValue(const ServiceRequest& request) {
    Json::Value extra(Json::objectValue);
    // An unknown key is not an error: the reply is still "2", with an empty ret_str and the key
    // echoed back.
    auto it = ctx_.config.serverValues.find(request.args);
    extra["ret_str"] = it == ctx_.config.serverValues.end() ? std::string() : it->second;
    extra["operatorType"] = request.args;
    return ServiceReply::json("2", extra);
}

}  // namespace slotserver
