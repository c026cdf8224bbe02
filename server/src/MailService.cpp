/*
 * Runs the in-game mailbox: sending mail, gifts and friend requests, reading and deleting
 * messages, and keeping friendships. The request methods parse their form fields first, then do
 * the work in a callback that ctx_.signedIn() supplies with the player's record, the database and
 * a transaction. Balance changes are made on the record in memory, so they last only if
 * PlayerStore::saveBalances() and the commit follow. A gift is paid for when it is sent and
 * credited when it is read. Refusals are short result codes whose meaning differs between
 * operations.
 */
#include "server/src/MailService.h"

#include <algorithm>
#include <ctime>
#include <vector>

#include "server/src/InputRules.h"
#include "server/src/PlayerStore.h"
#include "server/src/ServerContext.h"
#include "server/src/SessionStore.h"
#include "server/src/Transaction.h"

namespace slotserver {

namespace {
// Both limits count bytes, so text outside ASCII reaches them with fewer characters.
constexpr size_t kMaxSubjectBytes = 200;
constexpr size_t kMaxContentBytes = 4000;
// The expired session of the operations whose clients read "1" as a refusal
// (plain mail, marking one message read, deleting one).
constexpr const char* kNoSession = "8";

// Plain mail and friend requests are the mail page; everything else is a gift.
bool isMailType(long long type) {
    return type == 1 || type == 5;
}

// Maps the client's list name to the number used in the SQL filters: 1 for the mail page, 2 for
// gifts, 3 for the unread count. Other text is refused and leaves `kind` unchanged.
bool kindOf(const std::string& text, int& kind) {
    if (text == "MessageListType_Normal")
        kind = 1;
    else if (text == "MessageListType_Gift")
        kind = 2;
    else if (text == "MessageListType_Count")
        kind = 3;
    else
        return false;
    return true;
}

// What reading a gift pays (nothing for mail and keepsakes).
void collect(PlayerRecord& player, long long type, long long amount) {
    if (amount <= 0) return;
    switch (type) {
        case 2:
            // Coins are kept in hundredths, so a gift of 50 coins adds 5000.
            player.coinsCents += amount * 100;
            break;
        case 13:
            player.boost3 += amount;
            break;
        case 14:
            player.boost5 += amount;
            break;
        case 15:
            player.boost10 += amount;
            break;
        case 16:
            player.chips += amount;
            break;
        // Plain mail, friend requests and the keepsakes of types 6 to 12 credit nothing.
        default:
            break;
    }
}

// Shows the record as it stands in memory, so balances must be updated before this is called.
ServiceReply withRecord(const char* result, const PlayerRecord& player, double now) {
    Json::Value extra(Json::objectValue);
    extra["userinfo"] = PlayerStore::userInfo(player, now, 0);
    return ServiceReply::json(result, extra);
}

// Formats in UTC whatever the server's time zone; 0 gives "1970-01-01 00:00:00". gmtime_r fills a
// local buffer, so request threads do not share one.
std::string timeText(long long seconds) {
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
    return text;
}

// Marks the player's unread messages matching `where` read and pays their
// gifts; `where` is one of the fixed filters below, never request text.
void readAndCollect(Database& db, PlayerRecord& player, long long onlyId, int kind) {
    // A zero `onlyId` or `kind` switches that filter off. Because only unread rows are selected, a
    // gift already collected is not paid again.
    Statement st = db.prepare(
        "SELECT id, type, gift_num FROM messages WHERE receiver_id = ?1 AND is_read = 0 AND "
        "(?2 = 0 OR id = ?2) AND (?3 = 0 OR (?3 = 1 AND type IN (1, 5)) OR (?3 = 2 AND type NOT IN (1, 5)))");
    st.bind(1, player.id).bind(2, onlyId).bind(3, kind);
    // The ids are gathered first so that the updates start only after the query has run to its
    // end, not while it is still walking the same rows.
    std::vector<long long> ids;
    while (st.step()) {
        ids.push_back(st.integer(0));
        collect(player, st.integer(1), st.integer(2));
    }
    for (long long id : ids) {
        Statement mark = db.prepare("UPDATE messages SET is_read = 1 WHERE id = ?1");
        mark.bind(1, id).run();
    }
}
}  // namespace

// The price in whole coins of a keepsake that can be sent. Zero means that the type is not one,
// and send() relies on this to refuse it.
long long MailService::tilePrice(int type) {
    switch (type) {
        case 6:
            return 1000;  // A Glass of Beer
        case 7:
            return 9000;  // A Cup of Martini
        case 8:
            return 3000;  // An Ice cream
        case 9:
            return 77777;  // A Four-leaf Clover
        case 10:
            return 5000;  // A Candy Bar
        case 11:
            return 8000;  // A Fruit Cake
        case 12:
            return 100000;  // A Diamond Ring
        default:
            return 0;
    }
}

// Checks the text, the receiver and the type's own rules before touching the balance, so the
// refusals return with the sender's record unchanged. The price is taken from the sender, while
// the receiver gets only a message row.
ServiceReply MailService::send(const ServiceRequest& request) {
    const FormBody& f = request.form;
    const double nowSeconds = ctx_.now();
    const long long now = static_cast<long long>(nowSeconds);
    long long type = 0;
    bool typed = f.integer("MessageType", type);
    const std::string subject = f.get("MessageSubject"), content = f.get("MessageContent");
    // The mail form shows "1" as its failure, so plain mail answers 1 on refusal
    // and names an expired session with its own code.
    return ctx_.signedIn(request, ServiceReply::json(type == 1 ? kNoSession : "1"), [&](PlayerScope& s) {
        Database& db = s.db;
        PlayerRecord& me = s.player;
        PlayerRecord to;
        // Each kind of message has its own general refusal: "1" for plain mail, "3" for friend
        // requests and "4" for gifts.
        const char* refused = type == 1 ? "1" : type == 5 ? "3" : "4";
        if (!typed || subject.size() > kMaxSubjectBytes || content.size() > kMaxContentBytes ||
            !InputRules::isValidUtf8(subject) || !InputRules::isValidUtf8(content))
            return ServiceReply::json(refused);
        // An unknown receiver and the sender's own name get the same answer.
        if (!PlayerStore::findByPublicName(db, f.get("ReceiverUserName"), to) || to.id == me.id)
            return ServiceReply::json(refused);

        long long cost = 0, giftNum = 0;
        if (isMailType(type)) {
            if (type == 5) {
                Statement st = db.prepare("SELECT 1 FROM friends WHERE player_id = ?1 AND friend_id = ?2");
                st.bind(1, me.id).bind(2, to.id);
                // A friend request to someone who is already a friend is refused.
                if (st.step()) return ServiceReply::json("3");
            }
        } else if (type == 2) {
            long long amount = 0;
            // The upper bound also keeps the later multiplication by 100 far within a long long:
            // 1,000,000,000 coins are 100,000,000,000 cents.
            if (!f.integer("MessageExpenses", amount) || amount <= 0 || amount > 1000000000)
                return ServiceReply::json("4");
            if (me.level < ctx_.config.coinGiftLevel) return withRecord("6", me, nowSeconds);
            cost = amount;
            giftNum = amount;
        } else if (long long price = tilePrice(static_cast<int>(type))) {
            cost = price;
            // One item is sent, whatever its price. The number is not a coin amount, and collect()
            // pays nothing for these types.
            giftNum = 1;
        } else {
            // Types 13 to 16 end here too, so a player cannot send boosts or chips through this
            // method although collect() would credit them.
            return ServiceReply::json("4");
        }
        // Prices are in coins and the balance in cents: a 3000-coin gift needs 300,000 cents.
        // Messages that cost nothing pass with an empty balance.
        if (cost * 100 > me.coinsCents) return withRecord("5", me, nowSeconds);
        me.coinsCents -= cost * 100;
        Statement st = db.prepare(
            "INSERT INTO messages(sender_id, receiver_id, subject, content, type, gift_num, is_read, "
            "created_at) "
            "VALUES(?1, ?2, ?3, ?4, ?5, ?6, 0, ?7)");
        st.bind(1, me.id)
            .bind(2, to.id)
            .bind(3, subject)
            .bind(4, content)
            .bind(5, type)
            .bind(6, giftNum)
            .bind(7, now);
        st.run();
        // Mail and friend requests leave the balances as they were, so there is nothing to save.
        // For a gift, the debit and the message belong to the same commit.
        if (cost) PlayerStore::saveBalances(db, me);
        s.tx.commit();
        return withRecord("2", me, nowSeconds);
    });
}

ServiceReply MailService::markRead(const ServiceRequest& request) {
    const double nowSeconds = ctx_.now();
    long long id = 0;
    // The id must be positive because readAndCollect() takes 0 as no filter, which would collect
    // the whole mailbox. The result is judged inside the callback, so an expired session is
    // reported before a bad id.
    bool ok = request.form.integer("message_id", id) && id > 0;
    return ctx_.signedIn(request, ServiceReply::json(kNoSession), [&](PlayerScope& s) {
        Database& db = s.db;
        PlayerRecord& me = s.player;
        if (!ok) return ServiceReply::json("3");
        // An id that is already read or belongs to another player matches no row; nothing is paid
        // and the answer is still "2".
        readAndCollect(db, me, id, 0);
        PlayerStore::saveBalances(db, me);
        s.tx.commit();
        return withRecord("2", me, nowSeconds);
    });
}

ServiceReply MailService::remove(const ServiceRequest& request) {
    long long id = 0;
    bool ok = request.form.integer("message_id", id) && id > 0;
    return ctx_.signedIn(request, ServiceReply::json(kNoSession), [&](PlayerScope& s) {
        Database& db = s.db;
        const long long myId = s.player.id;
        if (!ok) return ServiceReply::json("3");
        // An unread gift deleted unread is not collected: deleting is the player's choice.
        Statement st = db.prepare("DELETE FROM messages WHERE id = ?1 AND receiver_id = ?2");
        // Matching on the receiver keeps a player from deleting someone else's message by its id.
        // Such an id is answered like one that does not exist.
        st.bind(1, id).bind(2, myId);
        ServiceReply reply = ServiceReply::json(st.run() ? "2" : "3");
        s.tx.commit();
        return reply;
    });
}

ServiceReply MailService::markAllRead(const ServiceRequest& request) {
    const double nowSeconds = ctx_.now();
    int kind = 0;
    // The unread count is not a page of messages, so only the mail and gift lists are accepted
    // here.
    bool ok = kindOf(request.form.get("MessageListType"), kind) && kind != 3;
    return ctx_.signedIn(request, ServiceReply::json("1"), [&](PlayerScope& s) {
        Database& db = s.db;
        PlayerRecord& me = s.player;
        if (!ok) return withRecord("3", me, nowSeconds);
        // An id of 0 leaves only the kind to select by, so one call pays all the unread gifts when
        // the gift list is named.
        readAndCollect(db, me, 0, kind);
        PlayerStore::saveBalances(db, me);
        s.tx.commit();
        return withRecord("2", me, nowSeconds);
    });
}

ServiceReply MailService::removeRead(const ServiceRequest& request) {
    const double nowSeconds = ctx_.now();
    int kind = 0;
    bool ok = kindOf(request.form.get("MessageListType"), kind) && kind != 3;
    return ctx_.signedIn(request, ServiceReply::json("1"), [&](PlayerScope& s) {
        Database& db = s.db;
        PlayerRecord& me = s.player;
        const long long myId = me.id;
        if (!ok) return withRecord("3", me, nowSeconds);
        // Unread messages are kept, so clearing a list cannot drop a gift that has not been
        // collected.
        Statement st = db.prepare(
            "DELETE FROM messages WHERE receiver_id = ?1 AND is_read = 1 AND "
            "((?2 = 1 AND type IN (1, 5)) OR (?2 = 2 AND type NOT IN (1, 5)))");
        st.bind(1, myId).bind(2, kind).run();
        s.tx.commit();
        return withRecord("2", me, nowSeconds);
    });
}

// Answers either one page of messages or only the number of unread ones. Listing does not mark
// anything read and pays nothing.
ServiceReply MailService::list(const ServiceRequest& request) {
    int kind = 0;
    long long from = 0, count = 0;
    // FromNumber and Count must be present and not negative even when only the unread count is
    // asked for.
    bool ok = kindOf(request.form.get("MessageListType"), kind) && request.form.integer("FromNumber", from) &&
              request.form.integer("Count", count) && from >= 0 && count >= 0;
    // Caps the page size, however many messages the client asks for.
    count = std::min<long long>(count, maxListCount);
    return ctx_.signedIn(request, ServiceReply::json("1"), [&](PlayerScope& s) {
        Database& db = s.db;
        const long long myId = s.player.id;
        Json::Value extra(Json::objectValue);
        // The array is added before the checks, so refusals and count replies carry it too, empty.
        extra["MessageInfoDictArray"] = Json::Value(Json::arrayValue);
        if (!ok) return ServiceReply::json("3", extra);
        if (kind == 3) {
            Statement st = db.prepare("SELECT COUNT(*) FROM messages WHERE receiver_id = ?1 AND is_read = 0");
            st.bind(1, myId);
            extra["count"] = std::to_string(st.step() ? st.integer(0) : 0);
            return ServiceReply::json("2", extra);
        }
        // Newest first, the way a mailbox reads.
        Statement st = db.prepare(
            "SELECT m.id, COALESCE(s.public_name, 'Marigold'), r.public_name, m.subject, m.content, m.type, "
            "m.created_at, "
            "m.gift_num, "
            "m.is_read FROM messages m JOIN players r ON r.id = m.receiver_id LEFT JOIN players s ON s.id = "
            "m.sender_id "
            "WHERE m.receiver_id = ?1 AND ((?2 = 1 AND m.type IN (1, 5)) OR (?2 = 2 AND m.type NOT IN (1, "
            "5))) "
            "ORDER BY m.id DESC LIMIT ?4 OFFSET ?3");
        // The offset counts from the newest message: FromNumber 20 skips the twenty newest. A
        // message whose sender has no player row is still listed, under the fixed name in the
        // query.
        st.bind(1, myId).bind(2, kind).bind(3, from).bind(4, count);
        while (st.step()) {
            Json::Value m(Json::objectValue);
            m["message_id"] = std::to_string(st.integer(0));
            m["message_sender"] = st.text(1);
            m["message_receiver"] = st.text(2);
            m["message_subject"] = st.text(3);
            m["message_content"] = st.text(4);
            m["message_type"] = std::to_string(st.integer(5));
            m["message_sendtime"] = timeText(st.integer(6));
            m["message_giftnum"] = std::to_string(st.integer(7));
            m["message_isRead"] = st.integer(8) ? "1" : "0";
            extra["MessageInfoDictArray"].append(m);
        }
        return ServiceReply::json("2", extra);
    });
}

// Accepts a friend request or ends a friendship with the named player. An unknown name, the
// player's own name or another operation is answered "3".
ServiceReply MailService::friends(const ServiceRequest& request) {
    const std::string op = request.form.get("operateType");
    const long long now = static_cast<long long>(ctx_.now());
    return ctx_.signedIn(request, ServiceReply::json("1"), [&](PlayerScope& s) {
        Database& db = s.db;
        const long long myId = s.player.id;
        PlayerRecord other;
        if (!PlayerStore::findByPublicName(db, request.form.get("ReceiverUserName"), other) ||
            other.id == myId)
            return ServiceReply::json("3");
        if (op == "addfriend") {
            // Only a request the other player sent makes a friendship.
            Statement asked = db.prepare(
                "SELECT 1 FROM messages WHERE sender_id = ?1 AND receiver_id = ?2 AND type = 5 LIMIT 1");
            // The direction matters: the other player is the sender and this one the receiver, so
            // one's own request cannot be used to accept. A request that was deleted from the
            // mailbox no longer counts.
            asked.bind(1, other.id).bind(2, myId);
            if (!asked.step()) return ServiceReply::json("3");
            // A friendship is two rows, one for each direction, so a lookup by either player finds
            // it, as the check in send() does. Accepting twice inserts nothing new.
            for (auto pair : {std::make_pair(myId, other.id), std::make_pair(other.id, myId)}) {
                Statement st = db.prepare(
                    "INSERT INTO friends(player_id, friend_id, created_at) VALUES(?1, ?2, ?3) ON CONFLICT DO "
                    "NOTHING");
                st.bind(1, pair.first).bind(2, pair.second).bind(3, now).run();
            }
        } else if (op == "delfriend") {
            Statement st = db.prepare(
                "DELETE FROM friends WHERE (player_id = ?1 AND friend_id = ?2) OR (player_id = ?2 AND "
                "friend_id "
                "= ?1)");
            // Both directions go together, so neither player keeps a one-sided friend. The answer
            // is "2" even if they were not friends.
            st.bind(1, myId).bind(2, other.id).run();
        } else {
            return ServiceReply::json("3");
        }
        s.tx.commit();
        return ServiceReply::json("2");
    });
}

}  // namespace slotserver
