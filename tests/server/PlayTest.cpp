/*
 * Plays the game's requests against a server started by ServerTestHarness and checks the result
 * codes and the player record in the replies. Apart from the comparison of the two reply writers,
 * a test registers an account and sends its token with the posts that follow. Spins go to
 * gameprocess_.php, changes of the record to updateuserinfo_.php, timed bonus claims to
 * messagemanager.php and wheel reports to wheelrecord.php. What an earlier post earned or used up
 * decides how a later one is judged, so the order of posts within a test matters; h.advance stands
 * in for waiting.
 */
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <cstdio>
#include <cstdlib>
#include <thread>

#include "tests/server/ServerTestHarness.h"

namespace {
// A spin report as the device writes it (six decimals for the amounts).
std::string spin(double win, double spend, int lines, double bet, int timesType = 0, int bonus = 0,
                 int scatter = 0, int map = 1, int freePlays = 0) {
    // snprintf cuts the text at the buffer's size instead of writing past it; a report with
    // ordinary numbers is far shorter than 512 bytes.
    char body[512];
    std::snprintf(
        body, sizeof body,
        "username=alice&originMoney=10000&winChip=%f&spendChip=%f&timesType=%d&bonusNum=%d&scatterNum=%d&"
        "lineNum=%d&bets=%f&mapLevel=%d&winMultipleTimes=%d&levelUpReward=0.000000",
        win, spend, timesType, bonus, scatter, lines, bet, map, freePlays);
    return body;
}

// The record gives the balance as text; going through double keeps a fraction of a coin.
double coins(const Json::Value& info) {
    return std::stod(info["user_totalMoney"].asString());
}
}  // namespace

TEST(PlayerRecord, ItsReplyTextIsWhatTheJsonWriterWrites) {
    // The spin's and profile's replies are written without the JSON tree; they must not differ by a byte.
    slotserver::PlayerRecord plain;
    plain.id = 7;
    plain.publicName = "alice";
    // Amounts are kept in cents: this is 10000 coins.
    plain.coinsCents = 1000000;
    plain.lastBonusAt = 1000;
    slotserver::PlayerRecord rich = plain;
    // 1234567890123.45 coins, enough digits to show a writer that rounds or changes to exponent
    // form.
    rich.coinsCents = 123456789012345;
    rich.level = 37;
    rich.experience = 123456;
    rich.boost2 = 3, rich.boost3 = 1, rich.boost5 = 12, rich.boost10 = 99;
    rich.chips = 5, rich.bonusCount = 4, rich.type = 2, rich.online = true;
    rich.age = "42", rich.sex = "0", rich.headPic = "user_headpic-07.png";
    // Mixes characters with a short JSON escape, control characters without one, and UTF-8 of two
    // and three bytes. A hex escape in C++ takes in all hex digits that follow it, so the next
    // character must not be one; here it is a space or the letter t.
    rich.signature = "quote \" backslash \\ tab \t newline \n bell \x07 del \x7f slash / \xc3\xa9t\xc3\xa9 \xe2\x82\xac";
    // Control characters alone, with and without a short escape, and no ordinary text between
    // them.
    rich.address = "\x01\x1f\b\f\r";
    rich.email = "a@b.example";
    // now and reward are passed in, so both writers work from the same clock. The second case has
    // a fraction of a second, the third a large time and a level-up reward.
    const struct {
        const slotserver::PlayerRecord* record;
        const char* result;
        double now;
        long long reward;
    } cases[] = {
        {&plain, "2", 1000, 0},
        {&plain, "4", 1000.25, 0},
        {&rich, "2", 1e9 + 0.1, 18500},
        {&rich, "6", 999, 0},  // a clock behind the last claim: the bonus timer stays at 0
    };
    for (const auto& c : cases) {
        Json::Value extra(Json::objectValue);
        extra["userinfo"] = slotserver::PlayerStore::userInfo(*c.record, c.now, c.reward);
        // The left side is written as text directly, the right side goes through userInfo and the
        // JSON tree. A field added to one of them has to be added to the other in the same place
        // and format.
        EXPECT_EQ(slotserver::PlayerStore::recordReply(c.result, *c.record, c.now, c.reward),
                  slotserver::ServiceReply::json(c.result, extra).body);
    }
}

TEST(SpinReport, ResultCodes) {
    ServerTestHarness h([](slotserver::ServerConfig& c) { c.startCoins = 1000; });
    std::string token = h.registerAccount("alice", "secret_1");
    // The cases run in order against one account, and the accepted ones change its balance. "2" is
    // accepted, "3" a report that does not fit the rules or the player, "6" a win that is not
    // believed.
    struct Case {
        std::string body;
        const char* result;
    } cases[] = {
        {spin(0, 9, 9, 1), "2"},
        {spin(9, 9, 9, 1), "2"},       // every payline pays 1
        {spin(9.5, 9, 9, 1), "6"},     // no sum of line pays makes 9.5
        {spin(900, 9, 9, 1), "6"},     // every payline at its top pay: no honest player gets there
        {spin(900.5, 9, 9, 1), "6"},   // above 9 paylines × bet 1 × multiplier 100
        {spin(101, 1, 1, 1), "6"},
        {spin(10, 9, 9, 1, 4), "3"},              // a ×2 booster the player does not own
        {spin(900.5, 9, 9, 1, 4), "3"},           // the missing booster is judged before the bound
        {spin(0, 9000, 9, 1000), "3"},            // bet not offered
        {spin(0, 1000, 9, 10), "3"},              // stake is not lines × bet
        {spin(0, 7, 7, 1), "3"},                  // line count not offered
        {spin(0, 10, 1, 10, 0, 0, 0, 2), "3"},    // machine 2 unlocks at level 5
        {spin(0, 10, 1, 10, 0, 0, 0, 9), "3"},    // no such machine
        {spin(0, 9, 9, 1, 0, 2), "3"},            // two bonus symbols trigger nothing
        {spin(0, 9, 9, 1, 0, 0, 3, 1, 10), "3"},  // three scatters give five free plays
        {spin(-1, 9, 9, 1), "3"},
        {"winChip=abc&spendChip=9&timesType=0&bonusNum=0&scatterNum=0&lineNum=9&bets=1&mapLevel=1&"
         "winMultipleTimes=0",
         "3"},
        {"lineNum=9", "3"},
        {"", "3"},
        {spin(0, 90, 9, 10), "2"},
    };
    // The balance the server should hold, followed from case to case. The first spin takes it to
    // 991, the second wins back its stake, and the last leaves 901.
    double expected = 1000;
    for (const Case& c : cases) {
        auto r = h.post("gameprocess_.php", c.body, token);
        EXPECT_EQ(r.status, 200);
        // Stops at the first wrong code, because the expected balance of the later cases depends
        // on it.
        ASSERT_EQ(r.result(), c.result) << c.body;
        ASSERT_TRUE(r.json["userinfo"].isObject()) << c.body;
        if (std::string(c.result) == "2") {
            slotserver::FormBody f = slotserver::FormBody::parse(c.body);
            expected += std::stod(f.get("winChip")) - std::stod(f.get("spendChip"));
            // A level-up is credited in the same reply as the spin, so its reward belongs to the
            // expected balance.
            expected += r.json["userinfo"]["user_levelUpReward"].asDouble();
        }
        // Also compared after a refusal, whose reply carries the record too and must show the
        // balance untouched.
        EXPECT_DOUBLE_EQ(coins(r.json["userinfo"]), expected) << c.body;
    }
}

TEST(SpinReport, StakeAboveBalanceIsFive) {
    ServerTestHarness h([](slotserver::ServerConfig& c) { c.startCoins = 50; });
    std::string token = h.registerAccount("alice", "secret_1");
    auto r = h.post("gameprocess_.php", spin(0, 90, 9, 10), token);
    EXPECT_EQ(r.result(), "5");
    // The balance is judged before the win: a stake above it is "5" even with a win beyond the bound.
    EXPECT_EQ(h.post("gameprocess_.php", spin(9000.5, 90, 9, 10), token).result(), "5");
    // r is still the reply to the first spin: a stake of 90 against 50 coins was refused whole,
    // not paid in part.
    EXPECT_EQ(r.json["userinfo"]["user_totalMoney"].asString(), "50");
    // 45 is within the 50 coins, so the two refusals before it took nothing and did not block the
    // account.
    EXPECT_EQ(h.post("gameprocess_.php", spin(0, 45, 9, 5), token).result(), "2");
}

TEST(SpinReport, ExperienceLevelsAndRewards) {
    ServerTestHarness h;
    std::string token = h.registerAccount("alice", "secret_1");
    // 90 points a spin; level 2 needs 200.
    auto a = h.post("gameprocess_.php", spin(0, 90, 9, 10), token).json["userinfo"];
    // The experience runs 90, 180, 270, 360, so the third spin is the one that passes 200.
    auto b = h.post("gameprocess_.php", spin(0, 90, 9, 10), token).json["userinfo"];
    auto c = h.post("gameprocess_.php", spin(0, 90, 9, 10), token).json["userinfo"];
    auto d = h.post("gameprocess_.php", spin(0, 90, 9, 10), token).json["userinfo"];
    EXPECT_EQ(a["user_experence"].asString(), "90");
    EXPECT_EQ(a["user_grade"].asInt(), 1);
    EXPECT_DOUBLE_EQ(a["user_nextLevelNeedExp"].asDouble(), 200);
    // Progress to the next level: 90 of 200 points.
    EXPECT_DOUBLE_EQ(a["user_rateExpOfNextLevelExp"].asDouble(), 0.45);
    EXPECT_DOUBLE_EQ(b["user_levelUpReward"].asDouble(), 0);
    EXPECT_EQ(c["user_grade"].asInt(), 2);
    // The reward is reported and credited with the spin that reached the level; b before it and d
    // after it show 0.
    EXPECT_DOUBLE_EQ(c["user_levelUpReward"].asDouble(), 1500);
    EXPECT_DOUBLE_EQ(c["user_bonusCoinsForCurLevel"].asDouble(), 600);
    EXPECT_DOUBLE_EQ(c["user_nextLevelNeedExp"].asDouble(), 600);
    // Three stakes of 90 and one reward: 10000 - 270 + 1500 = 11230.
    EXPECT_DOUBLE_EQ(coins(c), 10000 - 270 + 1500);
    EXPECT_DOUBLE_EQ(d["user_levelUpReward"].asDouble(), 0);
}

TEST(SpinReport, FreePlaysBecomeDoubleBoostersThatMultiplyTheBound) {
    ServerTestHarness h;
    std::string token = h.registerAccount("alice", "secret_1");
    // Four scatter symbols with ten free plays, on bet 1 and nine lines. The free plays are not
    // played out but kept as ×2 boosters, ten of them.
    auto r = h.post("gameprocess_.php", spin(0, 9, 9, 1, 0, 0, 4, 1, 10), token);
    ASSERT_EQ(r.result(), "2");
    EXPECT_EQ(r.json["userinfo"]["user_multipleTimes"].asString(), "10");
    // The booster doubles the bound: 9 lines × bet 1 × 100 × 2 is 1800, and 1801 is just above it.
    EXPECT_EQ(h.post("gameprocess_.php", spin(1801, 9, 9, 1, 4), token).result(), "6");
    EXPECT_EQ(h.post("gameprocess_.php", spin(19, 9, 9, 1, 4), token).result(), "6");  // 9.5 bets doubled
    // 18 halved is 9, which nine paylines paying 1 each can make.
    r = h.post("gameprocess_.php", spin(18, 9, 9, 1, 4), token);
    ASSERT_EQ(r.result(), "2");
    // One booster went with the accepted spin. The two refused ones before it used none, or fewer
    // than 9 would be left.
    EXPECT_EQ(r.json["userinfo"]["user_multipleTimes"].asString(), "9");
    // ×3, ×5 and ×10 boosters are not owned.
    for (int type : {1, 2, 3})
        EXPECT_EQ(h.post("gameprocess_.php", spin(0, 9, 9, 1, type), token).result(), "3");
}

TEST(SpinReport, ConcurrentSpinsOfOnePlayerNeverInterleave) {
    ServerTestHarness h([](slotserver::ServerConfig& c) { c.startCoins = 100000; });
    std::string token = h.registerAccount("alice", "secret_1");
    // The 100000 starting coins in cents, so that the threads can add to it as a whole number.
    std::atomic<long long> expectedCents{10000000};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 25; ++i) {
                // i + t runs from 0 to 31, so only the first spin of thread 0 wins; the others
                // lose their stake.
                double win = (i + t) % 50 == 0 ? 9 : 0;
                auto r = h.post("gameprocess_.php", spin(win, 9, 9, 1), token);
                // A spin that was not accepted must not move the balance, so it adds nothing here.
                // The experience check at the end would still show it.
                if (r.result() != "2") continue;
                long long reward =
                    static_cast<long long>(r.json["userinfo"]["user_levelUpReward"].asDouble());
                // In cents: a lost spin adds -900, the winning one 900 - 900 = 0, and a level-up
                // its reward on top.
                expectedCents += static_cast<long long>(win * 100) - 900 + reward * 100;
            }
        });
    }
    for (auto& t : threads) t.join();
    Json::Value info = h.record(token);
    EXPECT_DOUBLE_EQ(coins(info) * 100, static_cast<double>(expectedCents.load()));
    // 200 spins of 9 points make 1800. A lost update or a refused spin would leave less.
    EXPECT_EQ(info["user_experence"].asString(), std::to_string(8 * 25 * 9));
}

TEST(SpinReport, SpinsOfOnePlayerSentToTwoServersAtOnceTakeExactlyWhatTheBalanceFunds) {
    // Two servers over one database, as two processes behind a balancer: a
    // session made on one is good on the other, and the player's row lock keeps
    // their spins from interleaving. 90 coins fund ten spins of 9 (and reach no level-up).
    auto tune = [](slotserver::ServerConfig& c) { c.startCoins = 90; };
    ServerTestHarness a(tune);
    // The second server is pointed at the first one's database, so a has to be built before b.
    const std::string db = a.server().context().config.dbPath;
    ServerTestHarness b([&](slotserver::ServerConfig& c) {
        tune(c);
        c.dbPath = db;
    });
    // Registered on server a alone; b has to find the session in the shared database.
    std::string token = a.registerAccount("alice", "secret_1");
    std::atomic<int> accepted{0}, poor{0}, other{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 50; ++i) {
        threads.emplace_back([&, i] {
            // Odd numbers go to server a and even ones to b, 25 posts each.
            const std::string result = (i % 2 ? a : b).post("gameprocess_.php", spin(0, 9, 9, 1), token).result();
            (result == "2" ? accepted : result == "5" ? poor : other) += 1;
        });
    }
    for (auto& t : threads) t.join();
    // The exact count shows both faults: above 10 the balance was spent twice, below 10 a spin was
    // refused that it could still pay for.
    EXPECT_EQ(accepted.load(), 10);
    EXPECT_EQ(poor.load(), 40);
    EXPECT_EQ(other.load(), 0);
    // Both servers must report the same end state, whichever of them took the last spin.
    for (ServerTestHarness* h : {&a, &b}) {
        Json::Value info = h->record(token);
        EXPECT_EQ(info["user_totalMoney"].asString(), "0");
        EXPECT_EQ(info["user_experence"].asString(), "90");
    }
}

TEST(ProfileUpdate, CreditsNeedAnEventTheServerSaw) {
    ServerTestHarness h;
    std::string token = h.registerAccount("alice", "secret_1");
    Json::Value start = h.record(token);
    // Three kinds of request: credits with no spin or claim behind them, debits above what the
    // player has (10000 coins, 10 chips), and values that do not parse or are not allowed.
    const char* refused[] = {
        "user_totalMoney=100.000000",
        "user_experence=10",
        "user_threetimes=1",
        "user_fivetimes=1",
        "user_cherry=-11",
        "user_totalMoney=-10001.000000",
        "user_BoundSecond=20000",
        "user_bounscount=3",
        "user_experence=-5",
        "user_totalMoney=abc",
        "user_headPicName=..%2F..%2Fetc%2Fpasswd",
        "user_age=abc",
        "user_email=not-an-address",
        "user_sex=7",
    };
    for (const char* body : refused) {
        auto r = h.post("updateuserinfo_.php", body, token);
        EXPECT_EQ(r.result(), "4") << body;
        Json::Value info = r.json["userinfo"];
        // This field counts seconds and moves on between two replies, so it is taken out of both
        // records before they are compared.
        info.removeMember("user_BoundSecond");
        Json::Value unchanged = start;
        unchanged.removeMember("user_BoundSecond");
        EXPECT_EQ(info, unchanged) << body;
    }
    // Spending needs no event.
    auto r = h.post("updateuserinfo_.php", "user_totalMoney=-250.000000&user_cherry=-1", token);
    EXPECT_EQ(r.result(), "2");
    // A debit passes without an event: 10000 - 250 = 9750 coins, and one of the 10 chips.
    EXPECT_EQ(r.json["userinfo"]["user_totalMoney"].asString(), "9750");
    EXPECT_EQ(r.json["userinfo"]["user_cherry"].asString(), "9");
}

TEST(ProfileUpdate, ProfileTextsArriveAsTyped) {
    ServerTestHarness h;
    std::string token = h.registerAccount("alice", "secret_1");
    // The signature carries an encoded &, = and quote, and + for a space. Splitting the form after
    // decoding would cut the field at its own &, and text pasted into a statement would change the
    // query.
    auto r = h.post(
        "updateuserinfo_.php",
        "user_headPicName=user_headpic-03.png&user_signature=a%26b%3Dc+%27+OR+1%3D1+--&user_address=Berlin&"
        "user_age=25&user_sex=2&user_email=alice%40example.org",
        token);
    ASSERT_EQ(r.result(), "2");
    const Json::Value& info = r.json["userinfo"];
    EXPECT_EQ(info["user_headPicName"].asString(), "user_headpic-03.png");
    EXPECT_EQ(info["user_signature"].asString(), "a&b=c ' OR 1=1 --");
    EXPECT_EQ(info["user_address"].asString(), "Berlin");
    EXPECT_EQ(info["user_age"].asString(), "25");
    EXPECT_EQ(info["user_sex"].asString(), "2");
    EXPECT_EQ(info["user_email"].asString(), "alice@example.org");
    // A text that is not UTF-8 is refused whole, never stored to be echoed.
    for (const char* field : {"user_signature=caf%C3", "user_address=%FF%FE", "user_email=a%40b.org%C0%AF"}) {
        // Three ways of not being UTF-8: a sequence cut short, bytes that never occur in it, and
        // an overlong form of a slash.
        auto bad = h.post("updateuserinfo_.php", field, token);
        EXPECT_EQ(bad.result(), "4") << field;
        // The refusal must leave the earlier signature in place, whichever field was the bad one.
        EXPECT_EQ(bad.json["userinfo"]["user_signature"].asString(), "a&b=c ' OR 1=1 --") << field;
    }
    // With its second byte present the same word is accepted, so the refusal above was not about
    // non-ASCII text as such.
    EXPECT_EQ(h.post("updateuserinfo_.php", "user_signature=caf%C3%A9", token).json["userinfo"]["user_signature"].asString(),
              "caf\xC3\xA9");
}

TEST(ProfileUpdate, EachChangeIsKeptAndARepeatOfItChangesNothing) {
    // The row is written only where the update changed it: each field alone,
    // then the same update again, must leave the row as the reply told.
    ServerTestHarness h;
    std::string token = h.registerAccount("alice", "secret_1");
    // value is what the field holds after the update was sent once; the last two cases are debits,
    // which go on counting when repeated.
    const struct {
        const char* body;
        const char* key;
        const char* value;
    } cases[] = {
        {"user_signature=hello", "user_signature", "hello"},
        {"user_headPicName=user_headpic-05.png", "user_headPicName", "user_headpic-05.png"},
        {"user_address=Lyon", "user_address", "Lyon"},
        {"user_age=31", "user_age", "31"},
        {"user_sex=0", "user_sex", "0"},
        {"user_email=a%40b.example", "user_email", "a@b.example"},
        {"user_totalMoney=-1.000000", "user_totalMoney", "9999"},
        {"user_cherry=-1", "user_cherry", "9"},
    };
    for (const auto& c : cases) {
        for (int time = 0; time < 2; ++time) {
            auto r = h.post("updateuserinfo_.php", c.body, token);
            ASSERT_EQ(r.result(), "2") << c.body;
            // Only the texts must read the same after the repeat. A debit takes its amount again,
            // so it is left to the check on the stored row.
            if (time == 1 && std::string(c.key) != "user_totalMoney" && std::string(c.key) != "user_cherry") {
                EXPECT_EQ(r.json["userinfo"][c.key].asString(), c.value) << c.body;
            }
        }
    }
    // Read back from the row: every change above is there (the debits twice).
    Json::Value kept = h.record(token);
    for (const auto& c : cases) {
        std::string expected = c.value;
        // Two debits of one coin from 10000, and below two of one chip from 10.
        if (std::string(c.key) == "user_totalMoney") expected = "9998";
        if (std::string(c.key) == "user_cherry") expected = "8";
        EXPECT_EQ(kept[c.key].asString(), expected) << c.key;
    }
}

TEST(ProfileUpdate, PickBonusPaysOnceUpToItsLargestPrize) {
    ServerTestHarness h;
    std::string token = h.registerAccount("alice", "secret_1");
    // The sixth argument is the number of bonus symbols; three of them open a pick bonus on a
    // stake of 9.
    ASSERT_EQ(h.post("gameprocess_.php", spin(0, 9, 9, 1, 0, 3), token).result(), "2");
    // Three bonus symbols: at most 14 × the total bet of 9.
    EXPECT_EQ(h.post("updateuserinfo_.php", "user_totalMoney=127.000000", token).result(), "4");
    // Exactly 14 × 9. The refused 127 before it must not have used up the bonus.
    EXPECT_EQ(h.post("updateuserinfo_.php", "user_totalMoney=126.000000", token).result(), "2");
    // The same credit again is refused, because the bonus was spent by the first one.
    EXPECT_EQ(h.post("updateuserinfo_.php", "user_totalMoney=126.000000", token).result(), "4");
    ASSERT_EQ(h.post("gameprocess_.php", spin(0, 9, 9, 1, 0, 5), token).result(), "2");
    // The five bonus symbols opened a new pick bonus, which is left unclaimed for an hour and one
    // second.
    h.advance(3601);
    // 90 is below the 126 that three symbols allowed, so it is the elapsed time and not the amount
    // that is tested here.
    EXPECT_EQ(h.post("updateuserinfo_.php", "user_totalMoney=90.000000", token).result(), "4");
}

TEST(TimedBonus, ClaimThenCreditThroughACycleOfFive) {
    ServerTestHarness h;
    std::string token = h.registerAccount("alice", "secret_1");
    const std::string claim =
        "MessageSubject=You receive a gift&MessageContent=&MessageType=3&MessageGiftNum=1&ReceiverUserName=&"
        "MessageOperator=SendMessager";
    Json::Value info = h.record(token);
    // user_BoundSecond grows with the time since the last claim. A new account starts above 10800,
    // so its first claim is accepted at once.
    EXPECT_GT(info["user_BoundSecond"].asDouble(), 10800);
    double balance = coins(info);
    for (int claimNo = 1; claimNo <= 5; ++claimNo) {
        ASSERT_EQ(h.post("messagemanager.php", claim, token).result(), "2") << claimNo;
        // A second claim straight after the first is refused, before the credit has even been
        // asked for.
        EXPECT_EQ(h.post("messagemanager.php", claim, token).result(), "3") << claimNo;
        // The counter goes 1, 2, 3, 4 and back to 0 with the fifth claim, which also pays a chip.
        int next = claimNo == 5 ? 0 : claimNo;
        std::string body = "user_totalMoney=500.000000&user_bounscount=" + std::to_string(next);
        if (next == 0) body += "&user_cherry=1";
        body += "&user_BoundSecond=0";
        auto r = h.post("updateuserinfo_.php", body, token);
        ASSERT_EQ(r.result(), "2") << claimNo;
        balance += 500;
        EXPECT_DOUBLE_EQ(coins(r.json["userinfo"]), balance);
        // The timer started again with the claim; a few seconds are allowed for the time the posts
        // take.
        EXPECT_LT(r.json["userinfo"]["user_BoundSecond"].asDouble(), 5);
        // One claim covers one credit: the same amount without a new claim is refused.
        EXPECT_EQ(h.post("updateuserinfo_.php", "user_totalMoney=500.000000", token).result(), "4");
        if (next == 0) {
            EXPECT_EQ(r.json["userinfo"]["user_cherry"].asString(), "11");
            // After the cycle has closed, the counter may move to 1 with no coins and no claim.
            EXPECT_EQ(h.post("updateuserinfo_.php", "user_bounscount=1", token).result(), "2");
        }
        // Three seconds short of 10800, yet the next round's claim must pass: the server has to
        // accept a claim that comes slightly early.
        h.advance(10797);
    }
    // Only the step to 1 after the fifth claim is left in the stored row.
    EXPECT_EQ(h.record(token)["user_bounscount"].asString(), "1");
}

TEST(Wheel, CreditIsExactlyOneSegmentsPrizeAndTheRecordIsKept) {
    ServerTestHarness h([](slotserver::ServerConfig& c) { c.startChips = 100; });
    std::string token = h.registerAccount("alice", "secret_1");
    // Segment 4 pays 100 coins a chip; segment 1 pays 2 chips a chip.
    struct Case {
        // A body gives the net change of one wheel spin: the stake is taken off the chips and the
        // prize added in the same request.
        const char* body;
        const char* result;
    } cases[] = {
        {"user_cherry=-10&user_totalMoney=1000.000000", "2"},
        {"user_cherry=-5&user_totalMoney=501.000000", "4"},
        {"user_cherry=-1000&user_totalMoney=100000.000000", "4"},  // stake above the chips
        {"user_cherry=-3&user_totalMoney=300.000000", "4"},        // 3 is not a stake step
        {"user_cherry=5", "2"},                                    // stake 5 on segment 1: 10 chips back
        {"user_cherry=-2&user_experence=20", "2"},                 // stake 2 on segment 2
        {"user_cherry=-1&user_fivetimes=1", "2"},                  // stake 1 on segment 3
    };
    for (const Case& c : cases) {
        EXPECT_EQ(h.post("updateuserinfo_.php", c.body, token).result(), c.result) << c.body;
        // Wheel spins that follow too closely are refused, as the pair below shows, so time passes
        // between the cases.
        h.advance(10);
    }
    ASSERT_EQ(h.post("updateuserinfo_.php", "user_cherry=-1&user_threetimes=1", token).result(), "2");
    EXPECT_EQ(h.post("updateuserinfo_.php", "user_cherry=-1&user_threetimes=1", token).result(),
              "4");  // too soon
    Json::Value info = h.record(token);
    // 91 chips. The 5 is the net of a stake of 5 that brought 10 back, and the refused spins took
    // nothing.
    EXPECT_EQ(info["user_cherry"].asString(), std::to_string(100 - 10 + 5 - 2 - 1 - 1));
    EXPECT_EQ(info["user_experence"].asString(), "20");
    EXPECT_EQ(info["user_fivetimes"].asString(), "1");
    EXPECT_EQ(info["user_threetimes"].asString(), "1");

    // These posts only report what the wheel showed. A bet that is not a number and a class of 9
    // are answered with "3".
    struct Record {
        const char* body;
        const char* result;
    } records[] = {
        {"UserName=alice&OriMoney=10000&OriChips=10&Class=1&WheelBet=10&Chips=0&Experience=0&Boosterx3=0&"
         "Boosterx5=0&WinMoney=1000",
         "2"},
        {"UserName=alice&OriMoney=10000&OriChips=10&Class=2&Chips=0&WinMoney=500.00", "2"},
        {"UserName=alice&Class=1&WheelBet=ten", "3"},
        {"Class=9", "3"},
    };
    for (const Record& r : records)
        EXPECT_EQ(h.post("wheelrecord.php", r.body, token).result(), r.result) << r.body;
}

TEST(Wheel, PrizesOverTimeAreHeldAgainstTheTablesOdds) {
    ServerTestHarness h([](slotserver::ServerConfig& c) { c.startChips = 1000; });
    std::string token = h.registerAccount("alice", "secret_1");
    // Stake 1 on each segment in turn, three rounds: what the table's odds look like.
    const char* segments[] = {"user_cherry=1",           "user_cherry=-1&user_experence=10",
                              "user_cherry=-1&user_fivetimes=1", "user_cherry=-1&user_totalMoney=100",
                              "user_cherry=-1&user_threetimes=1", "user_cherry=-1&user_experence=20",
                              "user_cherry=2",           "user_cherry=-1&user_totalMoney=200",
                              "user_cherry=-1&user_experence=30", "user_cherry=-1&user_totalMoney=500"};
    // 30 spins with an even spread of prizes, all accepted: an honest player must not be refused
    // for winning now and then.
    for (int round = 0; round < 3; ++round) {
        for (const char* body : segments) {
            EXPECT_EQ(h.post("updateuserinfo_.php", body, token).result(), "2") << round << " " << body;
            h.advance(10);
        }
    }
    // The richest segment (12 % of draws), every time, by a new player:
    // refused before long, and from then on.
    std::string forger = h.registerAccount("mallory", "secret_1", "dev-m");
    int accepted = 0;
    for (int i = 0; i < 40; ++i) {
        // A single credit of 500 for one chip is a valid prize, as the rounds above show; only its
        // repetition is implausible. The 1000 starting chips cover all 40 stakes, so a refusal
        // does not come from a lack of chips.
        auto r = h.post("updateuserinfo_.php", "user_cherry=-1&user_totalMoney=500", forger);
        h.advance(10);
        if (r.result() == "2") {
            // As long as nothing was refused, accepted equals i. After a refusal at i = 5 it stays
            // at 5, so an acceptance at i = 6 fails here.
            EXPECT_EQ(accepted, i) << "accepted again after a refusal";
            ++accepted;
        }
    }
    // At least 4 in a row must pass, so that a lucky player is not stopped, and fewer than 20, so
    // that the check takes hold.
    EXPECT_GT(accepted, 3);
    EXPECT_LT(accepted, 20);
}

TEST(SpinReport, ConnectionsTheDatabaseDroppedAreMadeAgainBeforeTheNextSpin) {
    if (ServerTestHarness::postgresUrl().empty()) GTEST_SKIP() << "a PostgreSQL connection";
    ServerTestHarness h;
    std::string token = h.registerAccount("alice", "secret_1");
    // Makes sure the server has used its database connection before the connections are cut.
    ASSERT_EQ(h.post("gameprocess_.php", spin(0, 9, 9, 1), token).result(), "2");
    // What a restarted database does to every connection it had.
    const std::string url = h.server().context().config.dbPath;
    const std::string name = url.substr(url.find(":///") + 4, url.find('?') - url.find(":///") - 4);
    // A connection of the test's own, outside the server's, to end the others from.
    PGconn* admin = PQconnectdb(ServerTestHarness::postgresUrl().c_str());
    // Its own backend is left out by pid, or the query could end the connection it runs on.
    // count() gathers the calls into a single row.
    PGresult* r = PQexec(admin, ("SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity WHERE datname = '" +
                                 name + "' AND pid <> pg_backend_pid()")
                                    .c_str());
    ASSERT_EQ(PQresultStatus(r), PGRES_TUPLES_OK) << PQresultErrorMessage(r);
    // At least one connection must have been ended, or the spins below would prove nothing. The
    // value belongs to the result, so it is read before PQclear.
    EXPECT_GT(std::atoi(PQgetvalue(r, 0, 0)), 0);
    PQclear(r);
    PQfinish(admin);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(h.post("gameprocess_.php", spin(0, 9, 9, 1), token).result(), "2") << i;
    Json::Value info = h.record(token);
    // Seven spins of 9 in all: 10000 - 63 = 9937. A spin repeated on the new connection and
    // charged twice would leave less.
    EXPECT_EQ(info["user_totalMoney"].asString(), "9937");
}
