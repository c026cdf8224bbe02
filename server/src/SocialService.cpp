/*
 * Answers the player lists, the statistics page and the session check. Each method hands its work
 * to signedIn(), which looks up the session, locks and loads the player, and then runs the lambda,
 * or returns the given "1" reply without running it. Among the JSON replies "2" means success and
 * "3" a request that cannot be met. The lambdas only read, so none of them commits the
 * transaction.
 */
#include "server/src/SocialService.h"

#include <algorithm>

#include "server/src/PlayerStore.h"
#include "server/src/ServerContext.h"
#include "server/src/SessionStore.h"

namespace slotserver {

ServiceReply SocialService::playerList(const ServiceRequest& request) {
    long long from = 0, count = 0;
    const std::string kind = request.form.get("UserListType");
    // The form is judged here, but a bad one is reported only inside the lambda, so a client
    // without a session gets "1" whatever else it sent.
    bool ok = request.form.integer("FromNumber", from) && request.form.integer("Count", count) && from >= 0 &&
              count >= 0;
    // Caps a page at 50 rows. A negative count passes through unchanged, but `ok` is already false
    // for it.
    count = std::min(count, 50LL);
    return ctx_.signedIn(request, ServiceReply::json("1"), [&](PlayerScope& s) {
        const long long me = s.player.id;
        if (!ok || (kind != "FriendsUser" && kind != "ActiveUser" && kind != "LeaderboardUser"))
            return ServiceReply::json("3", [] {
                // The refusal still carries an empty userInfoArray, so the member is there in both
                // the "2" and the "3" reply.
                Json::Value v(Json::objectValue);
                v["userInfoArray"] = Json::Value(Json::arrayValue);
                return v;
            }());
        // Friends in the order they were made; active players are those with a
        // live session, most recently created first; the leaderboard is by level, then experience.
        const char* sql =
            kind == "FriendsUser"
                ? "SELECT p.id, p.signature, p.public_name, p.sex, p.coins_cents, p.age, p.address, "
                  "p.head_pic, p.level "
                  "FROM friends f JOIN players p ON p.id = f.friend_id WHERE f.player_id = ?1 "
                  "AND ?4 = ?4 ORDER BY f.created_at, p.id LIMIT ?3 OFFSET ?2"
            : kind == "ActiveUser"
                ? "SELECT id, signature, public_name, sex, coins_cents, age, address, head_pic, level FROM "
                  "players "
                  "WHERE id <> ?1 AND id IN (SELECT player_id FROM sessions WHERE expires_at > ?4) "
                  "ORDER BY id DESC LIMIT ?3 OFFSET ?2"
                : "SELECT id, signature, public_name, sex, coins_cents, age, address, head_pic, level FROM "
                  "players "
                  "WHERE ?1 = ?1 AND ?4 = ?4 ORDER BY level DESC, experience DESC, id LIMIT ?3 OFFSET ?2";
        // The three queries select the same nine columns in the same order, since the loop below
        // reads them by position; a change to one must be made in all. Each also names all four
        // parameters, with conditions such as "?4 = ?4" that filter nothing out, so that one line
        // of binds serves whichever was chosen.
        Statement st = s.db.prepare(sql);
        // ?2 is the number of rows to skip and ?3 the page size: from 50 with count 50 gives the
        // 51st to the 100th row. ?4 is the current time, and the query for active players counts a
        // session only while its expiry lies after it, as SessionStore::lookup() does.
        st.bind(1, me).bind(2, from).bind(3, count).bind(4, static_cast<long long>(ctx_.now()));
        Json::Value list(Json::arrayValue);
        while (st.step()) {
            Json::Value p(Json::objectValue);
            p["user_id"] = std::to_string(st.integer(0));
            p["user_signature"] = st.text(1);
            p["user_name"] = st.text(2);
            p["user_sex"] = st.text(3);
            // The column holds cents; moneyText() makes the text the client gets.
            p["user_totalMoney"] = PlayerStore::moneyText(st.integer(4));
            p["user_age"] = st.text(5);
            p["user_address"] = st.text(6);
            p["user_headPicName"] = st.text(7);
            p["user_grade"] = static_cast<int>(st.integer(8));
            list.append(p);
        }
        Json::Value extra(Json::objectValue);
        extra["userInfoArray"] = list;
        return ServiceReply::json("2", extra);
    });
}

ServiceReply SocialService::statistics(const ServiceRequest& request) {
    return ctx_.signedIn(request, ServiceReply::json("1"), [&](PlayerScope& s) {
        // Holds the player named in the form, who need not be the one signed in (that one is
        // s.player).
        PlayerRecord player;
        Json::Value extra(Json::objectValue);
        // An unknown name is answered with "3" and the same five members, all "0", so the page has
        // figures to show either way.
        bool found = PlayerStore::findByPublicName(s.db, request.form.get("username"), player);
        // Whole coins, as strings of digits: the statistics page shows them with separators.
        extra["spinNum"] = std::to_string(found ? player.spins : 0);
        extra["totalWinTimes"] = std::to_string(found ? player.winSpins : 0);
        // Integer division drops the cents: 1999 becomes "19".
        extra["totalSpendMoney"] = std::to_string(found ? player.spendCents / 100 : 0);
        extra["maxWinMoney"] = std::to_string(found ? player.maxWinCents / 100 : 0);
        extra["totalWinMoney"] = std::to_string(found ? player.winCents / 100 : 0);
        return ServiceReply::json(found ? "2" : "3", extra);
    });
}

// Replies in plain text and not in JSON: "2" while the session is live, "1" when it is not.
ServiceReply SocialService::sessionCheck(const ServiceRequest& request) {
    return ctx_.signedIn(request, ServiceReply::text("1", "1"),
                         [](PlayerScope&) { return ServiceReply::text("2", "2"); });
}

// For requests this server has no feature behind: a signed-in player gets "3" and nothing changes,
// while a missing session is still reported as "1", as in the methods above.
ServiceReply SocialService::notOffered(const ServiceRequest& request) {
    return ctx_.signedIn(request, ServiceReply::json("1"),
                         [](PlayerScope&) { return ServiceReply::json("3"); });
}

}  // namespace slotserver
