/*
 * Moves player records between the players table and PlayerRecord, and writes them out as the JSON
 * the device reads. Reads share one column list and one row reader, whose positions must agree.
 * Writes are split into texts and balances, so that a spin can save the balances alone, and
 * saveChanges picks the smaller write that still covers the difference. The reply exists in two
 * forms, a Json::Value from userInfo and direct text from recordReply, and a change to one has to
 * be made in the other.
 */
#include "server/src/PlayerStore.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "server/src/Database.h"
#include "server/src/DatabaseError.h"
#include "server/src/LevelTable.h"

namespace slotserver {

namespace {
// The order here fixes the column numbers in readRow. A new column belongs at the end, with a
// matching line there; inserting one in the middle would shift every field after it.
const char* const kColumns =
    "id, name, password_hash, type, device_id, country, created_at, coins_cents, chips, level, experience, "
    "boost2, "
    "boost3, boost5, boost10, bonus_count, last_bonus_at, head_pic, sex, age, address, signature, email, "
    "online, "
    "spins, win_spins, spend_cents, win_cents, max_win_cents, public_name, claim_evidence";

// Copies the current row, so step() must have returned true first. The statement has to select
// exactly kColumns, in that order.
void readRow(const Statement& st, PlayerRecord& r) {
    r.id = st.integer(0);
    r.name = st.text(1);
    r.passwordHash = st.text(2);
    r.type = static_cast<int>(st.integer(3));
    r.deviceId = st.text(4);
    r.country = st.text(5);
    r.createdAt = st.integer(6);
    r.coinsCents = st.integer(7);
    r.chips = st.integer(8);
    r.level = static_cast<int>(st.integer(9));
    r.experience = st.integer(10);
    r.boost2 = st.integer(11);
    r.boost3 = st.integer(12);
    r.boost5 = st.integer(13);
    r.boost10 = st.integer(14);
    r.bonusCount = static_cast<int>(st.integer(15));
    r.lastBonusAt = st.real(16);
    r.headPic = st.text(17);
    r.sex = st.text(18);
    r.age = st.text(19);
    r.address = st.text(20);
    r.signature = st.text(21);
    r.email = st.text(22);
    r.online = st.integer(23) != 0;
    r.spins = st.integer(24);
    r.winSpins = st.integer(25);
    r.spendCents = st.integer(26);
    r.winCents = st.integer(27);
    r.maxWinCents = st.integer(28);
    r.publicName = st.text(29);
    r.claimEvidence = st.blob(30);
}

// The condition is pasted into the SQL as it is, so it must be a fixed text with a placeholder;
// values from outside go through bind.
std::string selectBy(const char* where) {
    return std::string("SELECT ") + kColumns + " FROM players WHERE " + where;
}
}  // namespace

// Returns false and leaves out untouched when no row has this id. The SQL text is built once, on
// the first call, and reused.
bool PlayerStore::load(Database& db, long long id, PlayerRecord& out) {
    static const std::string sql = selectBy("id = ?1");
    Statement st = db.prepare(sql.c_str());
    st.bind(1, id);
    if (!st.step()) return false;
    readRow(st, out);
    return true;
}

namespace {
// Shared by the two name lookups. It reads the first row only, so the condition should be one that
// fits at most one player.
bool findOne(Database& db, const std::string& sql, const std::string& value, PlayerRecord& out) {
    Statement st = db.prepare(sql.c_str());
    st.bind(1, value);
    if (!st.step()) return false;
    readRow(st, out);
    return true;
}
}  // namespace

// Compares the login name as stored, unlike the public name lookup, which ignores the case of
// ASCII letters.
bool PlayerStore::findByName(Database& db, const std::string& name, PlayerRecord& out) {
    static const std::string sql = selectBy("name = ?1");
    return findOne(db, sql, name, out);
}

bool PlayerStore::findByPublicName(Database& db, const std::string& name, PlayerRecord& out) {
    static const std::string sql = selectBy("public_name = ?1 COLLATE NOCASE");
    return findOne(db, sql, name, out);
}

// Returns the new id and does not put it into r. Boosters, bonus count, spin totals, age, address,
// signature, email and claim evidence are not in the list, so the new row gets the table's
// defaults for them, whatever r holds.
long long PlayerStore::insert(Database& db, const PlayerRecord& r) {
    Statement st = db.prepare(
        "INSERT INTO players(name, password_hash, type, device_id, country, created_at, coins_cents, chips, "
        "level, "
        "experience, last_bonus_at, head_pic, sex, public_name) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, "
        "?10, "
        "?11, ?12, ?13, ?14) RETURNING id");
    st.bind(1, r.name).bind(2, r.passwordHash).bind(3, r.type).bind(4, r.deviceId).bind(5, r.country);
    st.bind(6, r.createdAt).bind(7, r.coinsCents).bind(8, r.chips).bind(9, r.level).bind(10, r.experience);
    st.bind(11, r.lastBonusAt).bind(12, r.headPic).bind(13, r.sex).bind(14, r.publicName);
    if (!st.step()) throw DatabaseError("no id for the new player");
    const long long id = st.integer(0);
    // The RETURNING row leaves the statement unfinished; stepping until no row is left completes
    // it.
    while (st.step()) {
    }
    return id;
}

// Writes the texts and then the balances as two statements, so the caller needs a transaction
// around them to keep the row consistent. The device id, country and creation time are written by
// insert only.
void PlayerStore::save(Database& db, const PlayerRecord& r) {
    Statement st = db.prepare(
        "UPDATE players SET name = ?2, password_hash = ?3, type = ?4, head_pic = ?5, sex = ?6, age = ?7, "
        "address = ?8, signature = ?9, email = ?10, online = ?11, public_name = ?12 WHERE id = ?1");
    st.bind(1, r.id)
        .bind(2, r.name)
        .bind(3, r.passwordHash)
        .bind(4, r.type)
        .bind(5, r.headPic)
        .bind(6, r.sex);
    st.bind(7, r.age).bind(8, r.address).bind(9, r.signature).bind(10, r.email).bind(11, r.online ? 1 : 0);
    st.bind(12, r.publicName);
    st.run();
    saveBalances(db, r);
}

// Writes absolute values, not differences, so r must have been loaded under the same lock or
// transaction; an older copy would overwrite newer balances.
void PlayerStore::saveBalances(Database& db, const PlayerRecord& r) {
    // Only unindexed columns: a spin then writes one table page and nothing else.
    Statement st = db.prepare(
        "UPDATE players SET coins_cents = ?2, chips = ?3, level = ?4, experience = ?5, boost2 = ?6, boost3 = "
        "?7, "
        "boost5 = ?8, boost10 = ?9, bonus_count = ?10, last_bonus_at = ?11, spins = ?12, win_spins = ?13, "
        "spend_cents = ?14, win_cents = ?15, max_win_cents = ?16, claim_evidence = ?17 WHERE id = ?1");
    st.bind(1, r.id).bind(2, r.coinsCents).bind(3, r.chips).bind(4, r.level).bind(5, r.experience);
    st.bind(6, r.boost2).bind(7, r.boost3).bind(8, r.boost5).bind(9, r.boost10).bind(10, r.bonusCount);
    st.bind(11, r.lastBonusAt)
        .bind(12, r.spins)
        .bind(13, r.winSpins)
        .bind(14, r.spendCents)
        .bind(15, r.winCents);
    st.bind(16, r.maxWinCents).bindBlob(17, r.claimEvidence);
    st.run();
}

namespace {
// The columns of save()'s first UPDATE, and of saveBalances().
bool sameTexts(const PlayerRecord& a, const PlayerRecord& b) {
    // This list and the one in sameBalances must follow the columns of the two UPDATE statements.
    // A column missing here would make saveChanges overlook a change to that field alone.
    return a.name == b.name && a.passwordHash == b.passwordHash && a.type == b.type && a.headPic == b.headPic &&
           a.sex == b.sex && a.age == b.age && a.address == b.address && a.signature == b.signature &&
           a.email == b.email && a.online == b.online && a.publicName == b.publicName;
}

bool sameBalances(const PlayerRecord& a, const PlayerRecord& b) {
    return a.coinsCents == b.coinsCents && a.chips == b.chips && a.level == b.level &&
           a.experience == b.experience && a.boost2 == b.boost2 && a.boost3 == b.boost3 && a.boost5 == b.boost5 &&
           a.boost10 == b.boost10 && a.bonusCount == b.bonusCount && a.lastBonusAt == b.lastBonusAt &&
           a.spins == b.spins && a.winSpins == b.winSpins && a.spendCents == b.spendCents &&
           a.winCents == b.winCents && a.maxWinCents == b.maxWinCents && a.claimEvidence == b.claimEvidence;
}
}  // namespace

// Both records must be the same player's row, before and after. A changed text calls for save,
// which writes the balances too; changed balances alone take the short write; equal records write
// nothing.
void PlayerStore::saveChanges(Database& db, const PlayerRecord& before, const PlayerRecord& after) {
    if (!sameTexts(before, after))
        save(db, after);
    else if (!sameBalances(before, after))
        saveBalances(db, after);
}

// COUNT gives a row even when nothing matches, so an unknown device yields 0.
int PlayerStore::accountsOnDevice(Database& db, const std::string& deviceId) {
    Statement st = db.prepare("SELECT COUNT(*) FROM players WHERE device_id = ?1");
    st.bind(1, deviceId);
    return st.step() ? static_cast<int>(st.integer(0)) : 0;
}

// Drops the decimals for whole coins and otherwise pads the cents to two digits: 12300 gives
// "123", 12305 gives "123.05".
std::string PlayerStore::moneyText(long long cents) {
    char text[48];
    if (cents % 100 == 0)
        std::snprintf(text, sizeof text, "%lld", cents / 100);
    else
        std::snprintf(text, sizeof text, "%lld.%02lld", cents / 100, cents % 100);
    return text;
}

// Time passed since the last claim, not time left. If the clock stands before the stored time the
// result is 0, so the device never sees a negative number.
double PlayerStore::secondsSinceBonus(const PlayerRecord& record, double now) {
    return std::max(0.0, now - record.lastBonusAt);
}

// Builds the same members as recordReply, as a value that callers can place inside a larger
// answer.
Json::Value PlayerStore::userInfo(const PlayerRecord& r, double now, long long levelUpRewardCoins) {
    // The device reads most counters as strings of digits and a few as numbers;
    // each member below has the JSON type the device's parser expects.
    Json::Value u(Json::objectValue);
    u["user_id"] = std::to_string(r.id);
    // A guest's own record names it by its public name too: the device puts
    // this name into mail and friend requests that other players read.
    u["user_name"] = r.publicName;
    u["user_age"] = r.age.empty() ? std::string("0") : r.age;
    u["user_isOnline"] = r.online ? "1" : "0";
    u["user_grade"] = r.level;
    u["user_experence"] = std::to_string(r.experience);
    u["user_multipleTimes"] = std::to_string(r.boost2);
    u["user_threetimes"] = std::to_string(r.boost3);
    u["user_fivetimes"] = std::to_string(r.boost5);
    u["user_tentimes"] = std::to_string(r.boost10);
    u["user_cherry"] = std::to_string(r.chips);
    u["user_bounscount"] = std::to_string(r.bonusCount);
    u["user_headPicName"] = r.headPic;
    u["user_sex"] = r.sex;
    u["user_type"] = std::to_string(r.type);
    u["user_BoundSecond"] = secondsSinceBonus(r, now);
    u["user_isCanSendDouble"] = "1";
    // The cast to double matters for the form: the number is then written as a real, with ".0", as
    // recordReply writes it through real().
    u["user_nextLevelNeedExp"] = static_cast<double>(LevelTable::span(r.level));
    u["user_rateExpOfNextLevelExp"] = LevelTable::progress(r.experience, r.level);
    u["user_levelUpReward"] = static_cast<double>(levelUpRewardCoins);
    u["user_bonusCoinsForCurLevel"] = static_cast<double>(LevelTable::timedBonusCoins(r.level));
    u["user_address"] = r.address;
    u["user_totalMoney"] = moneyText(r.coinsCents);
    u["user_signature"] = r.signature;
    u["user_email"] = r.email;
    return u;
}

namespace {
// The writer's forms (JsonCpp with no indentation and UTF-8 as it is): keys
// in byte order, strings with only quotes, backslashes and control characters
// escaped, reals at 17 significant digits with ".0" when they read as whole.
class ReplyText {
  public:
    // Appends to a string owned by the caller. Each instance stands for one object and remembers
    // only whether a member has been written, so a nested object is a second instance on the same
    // string.
    explicit ReplyText(std::string& out) : out_(out) {}
    // The first key opens the object and later ones write the comma. Exactly one value must follow
    // each call. Names are not escaped, so they have to be plain literals.
    ReplyText& key(const char* name) {
        out_ += first_ ? '{' : ',';
        first_ = false;
        out_ += '"';
        out_ += name;
        out_ += "\":";
        return *this;
    }
    void text(const std::string& value) {
        out_ += '"';
        for (char c : value) {
            switch (c) {
                case '"': out_ += "\\\""; break;
                case '\\': out_ += "\\\\"; break;
                case '\b': out_ += "\\b"; break;
                case '\f': out_ += "\\f"; break;
                case '\n': out_ += "\\n"; break;
                case '\r': out_ += "\\r"; break;
                case '\t': out_ += "\\t"; break;
                default:
                    if (static_cast<unsigned char>(c) < 0x20) {
                        char escaped[8];
                        std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
                        out_ += escaped;
                    } else {
                        out_ += c;
                    }
            }
        }
        out_ += '"';
    }
    // A number as a quoted string, the form most counters take. The longest long long has 20
    // characters with its sign, so 24 bytes are enough.
    void digits(long long value) {
        char buffer[24];
        const int n = std::snprintf(buffer, sizeof buffer, "%lld", value);
        out_ += '"';
        out_.append(buffer, static_cast<size_t>(n));
        out_ += '"';
    }
    void whole(long long value) {
        char buffer[24];
        out_.append(buffer, static_cast<size_t>(std::snprintf(buffer, sizeof buffer, "%lld", value)));
    }
    void real(double value) {
        char buffer[40];
        const int n = std::snprintf(buffer, sizeof buffer, "%.17g", value);
        out_.append(buffer, static_cast<size_t>(n));
        // A real that reads as whole gets ".0", so 5 becomes 5.0; 1e+20 already shows its kind by
        // the exponent and stays as it is.
        if (!std::strpbrk(buffer, ".e")) out_ += ".0";
    }
    // An object without members has not had its brace opened yet, so both are written here.
    void close() { out_ += first_ ? "{}" : "}"; }

  private:
    std::string& out_;
    bool first_ = true;
};
}  // namespace

// Writes the reply straight into one string, without building a Json::Value first. Nothing sorts
// the members here, so a new one must be placed by hand.
std::string PlayerStore::recordReply(const std::string& result, const PlayerRecord& r, double now,
                                     long long levelUpRewardCoins) {
    std::string out;
    // Room for a usual reply, to avoid repeated growth; a longer one still fits because the string
    // grows.
    out.reserve(1024);
    ReplyText root(out);
    root.key("result").text(result);
    // Leaves the value open: the first key of u writes the inner brace right after this colon, and
    // u must be closed before root.
    root.key("userinfo");
    // The members of userInfo, in byte order of their names (capitals first).
    ReplyText u(out);
    u.key("user_BoundSecond").real(secondsSinceBonus(r, now));
    u.key("user_address").text(r.address);
    u.key("user_age").text(r.age.empty() ? std::string("0") : r.age);
    u.key("user_bonusCoinsForCurLevel").real(static_cast<double>(LevelTable::timedBonusCoins(r.level)));
    u.key("user_bounscount").digits(r.bonusCount);
    u.key("user_cherry").digits(r.chips);
    u.key("user_email").text(r.email);
    u.key("user_experence").digits(r.experience);
    u.key("user_fivetimes").digits(r.boost5);
    u.key("user_grade").whole(r.level);
    u.key("user_headPicName").text(r.headPic);
    u.key("user_id").digits(r.id);
    u.key("user_isCanSendDouble").text("1");
    u.key("user_isOnline").text(r.online ? "1" : "0");
    u.key("user_levelUpReward").real(static_cast<double>(levelUpRewardCoins));
    u.key("user_multipleTimes").digits(r.boost2);
    u.key("user_name").text(r.publicName);
    u.key("user_nextLevelNeedExp").real(static_cast<double>(LevelTable::span(r.level)));
    u.key("user_rateExpOfNextLevelExp").real(LevelTable::progress(r.experience, r.level));
    u.key("user_sex").text(r.sex);
    u.key("user_signature").text(r.signature);
    u.key("user_tentimes").digits(r.boost10);
    u.key("user_threetimes").digits(r.boost3);
    u.key("user_totalMoney").text(moneyText(r.coinsCents));
    u.key("user_type").digits(r.type);
    u.close();
    root.close();
    return out;
}

}  // namespace slotserver
