/*
 * Posts form bodies to the server's account scripts through a test harness and checks the short
 * result codes, session cookies and user records that come back. A test builds its own harness, so
 * accounts, clock and configuration do not carry over from one test to the next. The usual path is
 * to register, keep the token from the cookie, and pass that token to later posts. A code has
 * meaning only within its script: "1" is an unknown name from login.php, a dead session from
 * updateuserinfo_.php and the normal answer of logout.php. Many tests post an empty update as a
 * probe, where "2" means the session lives and "1" that it does not.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "server/src/InputRules.h"
#include "tests/server/ServerTestHarness.h"

namespace {
// Counts, ages and flags in this list travel as JSON strings, so a reply that sends one of them as
// a bare number fails the shape check.
const char* const kStringKeys[] = {"user_id",         "user_name",       "user_age",
                                   "user_isOnline",   "user_experence",  "user_multipleTimes",
                                   "user_threetimes", "user_fivetimes",  "user_tentimes",
                                   "user_cherry",     "user_bounscount", "user_headPicName",
                                   "user_sex",        "user_type",       "user_isCanSendDouble",
                                   "user_address",    "user_totalMoney", "user_signature",
                                   "user_email"};
// These must be JSON numbers; the same value in quotes fails.
const char* const kNumberKeys[] = {
    "user_grade",         "user_BoundSecond",          "user_nextLevelNeedExp", "user_rateExpOfNextLevelExp",
    "user_levelUpReward", "user_bonusCoinsForCurLevel"};

// A missing key reads as a JSON null, which is neither string nor number, so absence fails as well
// as a wrong type. The ASSERT leaves only this helper: the calling test goes on after it.
void expectUserInfoShape(const Json::Value& info) {
    ASSERT_TRUE(info.isObject());
    for (const char* key : kStringKeys) EXPECT_TRUE(info[key].isString()) << key;
    for (const char* key : kNumberKeys) EXPECT_TRUE(info[key].isNumeric()) << key;
}

// A file that cannot be opened gives an empty string and no error, so callers have to check for
// the text they expect.
std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
}  // namespace

// The name alice must be registered before the table runs, since the first two rows collide with
// it. Code 3 is a taken name, compared without regard to case; 7 a reserved name, 1 a malformed
// name and 2 a malformed password.
TEST(Register, ResultCodes) {
    ServerTestHarness h;
    ServerTestHarness::Reply first;
    h.registerAccount("alice", "secret_1", "dev-a", &first);
    struct Case {
        const char* name;
        const char* password;
        const char* device;
        const char* result;
    } cases[] = {
        {"alice", "other_1", "dev-b", "3"},  {"ALICE", "other_1", "dev-b", "3"},
        {"admin", "secret_1", "dev-b", "7"}, {"GM", "secret_1", "dev-b", "7"},
        {"ab", "secret_1", "dev-b", "1"},    {"_bob", "secret_1", "dev-b", "1"},
        {"bob", "pa-ss", "dev-b", "2"},      {"' OR 1=1 --", "secret_1", "dev-b", "1"},
    };
    for (const Case& c : cases) {
        ServerTestHarness::Reply r;
        h.registerAccount(c.name, c.password, c.device, &r);
        EXPECT_EQ(r.result(), c.result) << c.name;
        // A refused registration must not open a session.
        EXPECT_TRUE(r.setCookie.empty()) << c.name;
    }
    EXPECT_EQ(first.result(), "4");
    EXPECT_TRUE(first.json["isPayPal"].isString());
    expectUserInfoShape(first.json["userinfo"]);
    EXPECT_EQ(first.json["userinfo"]["user_name"].asString(), "alice");
    EXPECT_EQ(first.json["userinfo"]["user_type"].asString(), "1");
    EXPECT_EQ(first.json["userinfo"]["user_headPicName"].asString(), "user_headpic-07.png");
    EXPECT_NE(first.setCookie.find("HttpOnly"), std::string::npos);
    EXPECT_NE(first.setCookie.find("Max-Age=86400"), std::string::npos);
    // The token's length is part of the contract here: 64 characters, which the session test
    // copies for its made-up token.
    EXPECT_EQ(ServerTestHarness::tokenOf(first.setCookie).size(), 64u);
}

// Code 9 is the device limit. The names differ and are well formed, so only the shared device id
// can cause the refusal of the sixth.
TEST(Register, AtMostFiveAccountsPerDeviceAndGuestsComeBack) {
    ServerTestHarness h;
    for (int i = 0; i < 5; ++i) {
        ServerTestHarness::Reply r;
        h.registerAccount("user" + std::to_string(i), "secret", "dev-full", &r);
        EXPECT_EQ(r.result(), "4");
    }
    ServerTestHarness::Reply sixth;
    h.registerAccount("user5", "secret", "dev-full", &sixth);
    EXPECT_EQ(sixth.result(), "9");

    ServerTestHarness::Reply guest, again;
    // Empty name and password make a guest, known to the server by its device id alone and marked
    // as type 2 where a named account has type 1.
    std::string token = h.registerAccount("", "", "guest-device-0001", &guest);
    EXPECT_EQ(guest.result(), "4");
    EXPECT_EQ(guest.json["userinfo"]["user_type"].asString(), "2");
    // A guest is named by its public name, even to itself.
    EXPECT_TRUE(slotserver::InputRules::isGuestPublicName(guest.json["userinfo"]["user_name"].asString()));
    h.registerAccount("", "", "guest-device-0001", &again);
    EXPECT_EQ(again.result(), "4");
    // Registering the same device again has to find the first guest; a second account would also
    // answer 4, so the user ids are compared.
    EXPECT_EQ(again.json["userinfo"]["user_id"], guest.json["userinfo"]["user_id"]);
    // The stored automatic login of a guest is its device id twice.
    EXPECT_EQ(h.post("login.php", "username=guest-device-0001&password=guest-device-0001").result(), "4");
    // Code 5 covers a request that is malformed outside name and password: here a slash in the
    // device id, below it an unknown user type.
    EXPECT_EQ(h.post("register.php", "&DeviceID=bad/id&userType=Guest").result(), "5");
    EXPECT_EQ(h.post("register.php", "&DeviceID=d&username=carol&password=secret&userType=Boss").result(),
              "5");
}

// The table mixes good logins with wrong, hostile and empty bodies. Code 1 is returned for a name
// that is unknown, malformed or absent, and 2 for a known name with the wrong password.
TEST(Login, ResultCodesAndSession) {
    ServerTestHarness h;
    h.registerAccount("alice", "secret_1");
    struct Case {
        const char* body;
        const char* result;
    } cases[] = {
        {"username=alice&password=secret_1", "4"},
        {"username=Alice&password=secret_1", "4"},
        {"username=alice&password=secret_2", "2"},
        {"username=nobody&password=secret_1", "1"},
        {"username=%27+OR+1%3D1+--&password=%27+OR+1%3D1+--", "1"},
        {"username=alice%27--&password=x", "1"},
        {"", "1"},
        {"garbage&&==&", "1"},
    };
    for (const Case& c : cases) {
        auto r = h.post("login.php", c.body);
        EXPECT_EQ(r.status, 200);
        EXPECT_EQ(r.result(), c.result) << c.body;
        // Compares two conditions in one line: the cookie must be missing exactly when the result
        // is not 4, so a failed login that sets a cookie fails, and so does a good one without it.
        EXPECT_EQ(r.setCookie.empty(), std::string(c.result) != "4") << c.body;
        if (r.result() == "4") {
            expectUserInfoShape(r.json["userinfo"]);
            EXPECT_EQ(r.json["userinfo"]["user_isOnline"].asString(), "1");
            std::string token = ServerTestHarness::tokenOf(r.setCookie);
            // The token is used at once, which proves that the cookie names a session the server
            // knows and not just a string of the right form.
            EXPECT_EQ(h.post("updateuserinfo_.php", "", token).result(), "2");
        }
    }
}

// Covers three ways to have no session: a token the server did not issue, no token, and one that
// outlived its day.
TEST(Session, UnknownOrExpiredTokensGetTheExpiredReply) {
    ServerTestHarness h;
    std::string token = h.registerAccount("alice", "secret_1");
    const char* paths[] = {"updateuserinfo_.php", "gameprocess_.php", "wheelrecord.php", "pwdmodify.php",
                           "messagemanager.php",  "activeUser.php",   "achievement.php", "logout.php"};
    for (const char* path : paths) {
        // This token has the length of a real one, so a check of the length alone would not refuse
        // it.
        EXPECT_EQ(h.post(path, "", std::string(64, 'a')).result(), "1") << path;
        EXPECT_EQ(h.post(path, "", "").result(), "1") << path;
    }
    // Binding a guest reports a missing session as 8, because 1 already means a bad name in that
    // script.
    EXPECT_EQ(h.post("guestPinless.php", "username=abc&password=abc", "").result(), "8");
    // This script answers with a bare number, not JSON, so the body itself is compared.
    EXPECT_EQ(h.post("android.php", "", "").body, "1");
    EXPECT_EQ(h.post("android.php", "", token).body, "2");

    // The cookie's lifetime is 86400 seconds. The clock stands at 86390 for the first probe and at
    // 86410 for the next, one on each side of the limit. The probe in between must not extend the
    // session, or the later ones would still answer 2.
    h.advance(24 * 3600 - 10);
    EXPECT_EQ(h.post("updateuserinfo_.php", "", token).result(), "2");
    h.advance(20);
    EXPECT_EQ(h.post("updateuserinfo_.php", "", token).result(), "1");
    EXPECT_EQ(h.post("gameprocess_.php", "", token).result(), "1");
}

// Logout answers 1 with or without a session, so its own reply proves nothing; the update between
// the two calls shows that the token is dead.
TEST(Logout, EndsTheSession) {
    ServerTestHarness h;
    std::string token = h.registerAccount("alice", "secret_1");
    EXPECT_EQ(h.post("logout.php", "", token).result(), "1");
    EXPECT_EQ(h.post("updateuserinfo_.php", "", token).result(), "1");
    EXPECT_EQ(h.post("logout.php", "", token).result(), "1");
}

TEST(VersionCheck, PlainTextOneOrTheUpdateAddress) {
    ServerTestHarness open;
    EXPECT_EQ(open.post("verfyversion.php", "AppID=AndroidMarigold&curversion=0.1").body, "1");
    // With 2.0 as the current version, older clients get the update address as the whole body and
    // the rest get 1.
    ServerTestHarness h([](slotserver::ServerConfig& c) {
        c.currentVersion = "2.0";
        c.updateUrl = "https://example.invalid/new";
    });
    // Versions compare part by part as numbers: 10.0 is newer than 2.0, though as text it would
    // sort before it. A longer version such as 2.0.1 counts as newer, and an empty one as
    // outdated.
    struct Case {
        const char* version;
        const char* body;
    } cases[] = {{"1.9", "https://example.invalid/new"},
                 {"2.0", "1"},
                 {"2.0.1", "1"},
                 {"10.0", "1"},
                 {"", "https://example.invalid/new"}};
    for (const Case& c : cases)
        EXPECT_EQ(
            h.post("verfyversion.php", std::string("AppID=AndroidMarigold&curversion=") + c.version).body,
            c.body)
            << c.version;
}

// Turns a guest into a named account. Names and passwords follow the same rules and codes as
// registration, and 5 means that the caller is not a guest.
TEST(GuestBinding, ResultCodes) {
    ServerTestHarness h;
    std::string account = h.registerAccount("taken", "secret");
    std::string guest = h.registerAccount("", "", "guest-device-0002");
    EXPECT_EQ(h.post("guestPinless.php", "username=newname&password=secret", account).result(), "5");
    // The order of the rows matters. The first four are refused and must leave the guest unbound,
    // the fifth binds it, and the sixth, valid in itself, gets 5 because the caller is by then a
    // named account.
    struct Case {
        const char* body;
        const char* result;
    } cases[] = {
        {"username=ab&password=secret", "1"},
        {"username=newname&password=se-cret", "2"},
        {"username=TAKEN&password=secret", "3"},
        {"username=admin&password=secret", "7"},
        {"username=newname&password=secret&userheadepic=user_headpic-12.png", "4"},
        {"username=other&password=secret", "5"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(h.post("guestPinless.php", c.body, guest).result(), c.result) << c.body;
    // Read with the token from before the binding: the same session now shows the new name, type 1
    // and the chosen picture.
    Json::Value info = h.record(guest);
    EXPECT_EQ(info["user_name"].asString(), "newname");
    EXPECT_EQ(info["user_type"].asString(), "1");
    EXPECT_EQ(info["user_headPicName"].asString(), "user_headpic-12.png");
    EXPECT_EQ(h.post("login.php", "username=newname&password=secret").result(), "4");
    // Once bound, the device id no longer works as a login; it is answered like an unknown name.
    EXPECT_EQ(h.post("login.php", "username=guest-device-0002&password=guest-device-0002").result(), "1");
}

// The device id serves as a guest's name and password, so whoever knows it can hold a session.
// Binding keeps the session that asked for it and ends the others.
TEST(GuestBinding, EndsTheGuestsOtherSessions) {
    ServerTestHarness h;
    std::string guest = h.registerAccount("", "", "guest-device-0003");
    // Someone else who knew the device id signed in before the binding.
    std::string other = ServerTestHarness::tokenOf(
        h.post("login.php", "username=guest-device-0003&password=guest-device-0003").setCookie);
    ASSERT_EQ(h.post("guestPinless.php", "username=bound&password=secret", guest).result(), "4");
    EXPECT_EQ(h.post("updateuserinfo_.php", "", guest).result(), "2");
    EXPECT_EQ(h.post("updateuserinfo_.php", "", other).result(), "1");
}

TEST(Guests, TheDeviceIdNeverLeavesTheServer) {
    ServerTestHarness h;
    const std::string device = "guest-device-0004";
    ServerTestHarness::Reply registered;
    std::string guest = h.registerAccount("", "", device, &registered);
    const std::string publicName = registered.json["userinfo"]["user_name"].asString();
    ASSERT_TRUE(slotserver::InputRules::isGuestPublicName(publicName)) << publicName;
    std::string alice = h.registerAccount("alice", "secret_1", "dev-a");
    // The guest's message puts it into alice's message list, which is read below; without it that
    // list could not name the guest.
    ASSERT_EQ(h.post("messagemanager.php",
                     "MessageSubject=hi&MessageContent=x&MessageType=1&MessageGiftNum=0&ReceiverUserName=alice&"
                     "MessageOperator=SendMessager",
                     guest)
                  .result(),
              "2");
    // Everything another player can read names the guest by its public name.
    std::vector<std::string> seen;
    for (const char* kind : {"ActiveUser", "LeaderboardUser"})
        seen.push_back(
            h.post("activeUser.php", std::string("FromNumber=0&Count=50&UserListType=") + kind, alice).body);
    seen.push_back(h.post("messagelist.php", "MessageListType=MessageListType_Normal&FromNumber=0&Count=50", alice).body);
    for (const std::string& body : seen) {
        EXPECT_EQ(body.find(device), std::string::npos) << body;
        // Also keeps the check above from passing on an empty list or an error reply, which would
        // not contain the device id either.
        EXPECT_NE(body.find(publicName), std::string::npos) << body;
    }
    // The public name serves every request that names a player.
    EXPECT_EQ(h.post("achievement.php", "username=" + publicName, alice).result(), "2");
    // Naming the guest by its device id must not find it, or the reply would confirm a guessed id.
    EXPECT_EQ(h.post("achievement.php", "username=" + device, alice).result(), "3");
    EXPECT_EQ(h.post("messagemanager.php",
                     "MessageSubject=addfriend&MessageContent=x&MessageType=5&MessageGiftNum=0&ReceiverUserName=" +
                         publicName + "&MessageOperator=SendMessager&MessageExpenses=0",
                     alice)
                  .result(),
              "2");
    // Signing in as the guest takes its device id; its public name is no login.
    for (const std::string& password : {publicName, device})
        EXPECT_EQ(h.post("login.php", "username=" + publicName + "&password=" + password).result(), "1");
    // The control for the two refusals above: the guest can still sign in, so they came from the
    // public name.
    EXPECT_EQ(h.post("login.php", "username=" + device + "&password=" + device).result(), "4");
    // Nobody can take a guest's public name as an account.
    EXPECT_EQ(h.post("register.php", "&DeviceID=d2&username=" + publicName + "&password=secret&userType=RealUser")
                  .result(),
              "7");
}

TEST(Login, AnUnknownNameTakesAsLongAsAWrongPassword) {
    // Hashing at the real cost, where a missing check shows: a wrong password
    // costs one hash, and an unknown name must cost the same. Other work on a
    // busy machine slows single requests at random, so the two kinds take
    // turns (a slow spell hits both alike), the medians are compared, and a
    // round that looks wrong is measured again: an unknown name answered
    // without a hash is tens of times faster and fails every round.
    ServerTestHarness h([](slotserver::ServerConfig& c) {
        c.hashStrength = slotserver::PasswordHasher::Strength::Interactive;
    });
    h.registerAccount("alice", "secret_1");
    // Times the whole request in milliseconds and checks its code as well, so that a reply of the
    // wrong kind cannot enter the samples unnoticed.
    auto timed = [&](const std::string& body, const char* result) {
        auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(h.post("login.php", body).result(), result);
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    };
    // Takes a copy, so sorting leaves the caller's samples in order. It averages the two middle
    // values: 10, 12, 14 and 90 give 13, and the slow outlier has no weight. With an odd count
    // both indexes meet on the same element. The vector must not be empty.
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return (v[(v.size() - 1) / 2] + v[v.size() / 2]) / 2;
    };
    // The first unknown name also makes the hash it is checked against.
    timed("username=nobody&password=secret_2", "1");
    // Four failures a round stay within the name's free tries; the right
    // password ends the round and forgets them.
    const int kRounds = 3, kPairs = 4;
    double wrong = 0, unknown = 0;
    for (int round = 0; round < kRounds; ++round) {
        std::vector<double> wrongs, unknowns;
        for (int i = 0; i < kPairs; ++i) {
            wrongs.push_back(timed("username=alice&password=secret_2", "2"));
            // A new name each round, because an unknown name has no successful login that could
            // clear its failures.
            unknowns.push_back(timed("username=nobody" + std::to_string(round) + "&password=secret_2", "1"));
        }
        ASSERT_EQ(h.post("login.php", "username=alice&password=secret_1").result(), "4");
        wrong = median(wrongs);
        unknown = median(unknowns);
        // One good round is enough. With a wrong password at 60 ms, an unknown name must take more
        // than 30 ms. If no round passes, the medians of the last one reach the check below.
        if (unknown > wrong * 0.5) break;
    }
    EXPECT_GT(unknown, wrong * 0.5) << "unknown " << unknown << " ms, wrong password " << wrong << " ms";
}

// The script replies with a bare number: 1 for malformed input, 2 when name and address do not
// belong together, 3 when a new password was mailed.
TEST(PasswordRecovery, BareNumberAndLocalOutbox) {
    ServerTestHarness h;
    std::string token = h.registerAccount("alice", "secret_1");
    // The address has to be stored first, since recovery compares against it.
    EXPECT_EQ(h.post("updateuserinfo_.php", "user_email=alice%40example.org", token).result(), "2");
    // An unknown name and a wrong address get the same 2, so the reply does not tell which was
    // wrong. Only the last row may succeed, which leaves a single mail in the outbox; its capitals
    // show that the address is matched without regard to case.
    struct Case {
        const char* body;
        const char* reply;
    } cases[] = {
        {"user_name=alice&user_email=bob%40example.org", "2"},
        {"user_name=nobody&user_email=alice%40example.org", "2"},
        {"user_name=a&user_email=alice%40example.org", "1"},
        {"user_name=alice&user_email=", "1"},
        {"user_name=alice&user_email=ALICE%40example.org", "3"},
    };
    for (const Case& c : cases) EXPECT_EQ(h.post("email/pwdfindback.php", c.body).body, c.reply) << c.body;
    std::string mail = readFile(h.server().context().config.outboxPath);
    size_t at = mail.find("your new password is: ");
    ASSERT_NE(at, std::string::npos);
    // The searched phrase is 22 characters long and the password runs from its end to the line
    // break. With the phrase at 100 and the break at 130, this takes 8 characters from 122.
    std::string fresh = mail.substr(at + 22, mail.find('\n', at) - at - 22);
    EXPECT_NE(mail.find("To: alice@example.org"), std::string::npos);
    EXPECT_EQ(h.post("login.php", "username=alice&password=secret_1").result(), "2");
    // The password goes into the form body unescaped, so a generated one must not hold characters
    // that form encoding treats specially.
    EXPECT_EQ(h.post("login.php", "username=alice&password=" + fresh).result(), "4");
    // The session opened with the old password ended with it.
    EXPECT_EQ(h.post("updateuserinfo_.php", "", token).result(), "1");
}

// Code 3 is a wrong old password, 4 an unacceptable new one, 2 success. Both refusals must leave
// the password alone, because the successful call after them still gives the original as the old
// one.
TEST(PasswordChange, ResultCodes) {
    ServerTestHarness h;
    std::string token = h.registerAccount("alice", "secret_1");
    std::string other =
        ServerTestHarness::tokenOf(h.post("login.php", "username=alice&password=secret_1").setCookie);
    EXPECT_EQ(h.post("pwdmodify.php", "OldPassword=secret_1&NewPassword=fresh_2", "").result(), "1");
    EXPECT_EQ(h.post("pwdmodify.php", "OldPassword=wrong&NewPassword=fresh_2", token).result(), "3");
    EXPECT_EQ(h.post("pwdmodify.php", "OldPassword=secret_1&NewPassword=no", token).result(), "4");
    EXPECT_EQ(h.post("pwdmodify.php", "OldPassword=secret_1&NewPassword=fresh_2", token).result(), "2");
    EXPECT_EQ(h.post("login.php", "username=alice&password=fresh_2").result(), "4");
    EXPECT_EQ(h.post("login.php", "username=alice&password=secret_1").result(), "2");
    // The changing device stays signed in; the others are signed out.
    EXPECT_EQ(h.post("updateuserinfo_.php", "", token).result(), "2");
    EXPECT_EQ(h.post("updateuserinfo_.php", "", other).result(), "1");
}

TEST(ServerValues, FromConfiguration) {
    ServerTestHarness h(
        [](slotserver::ServerConfig& c) { c.serverValues["request_rate_url"] = "https://rate.invalid"; });
    std::string token = h.registerAccount("alice", "secret_1");
    auto r = h.post("operatorlog_android.php?args=request_rate_url", "", token);
    EXPECT_EQ(r.json["ret_str"].asString(), "https://rate.invalid");
    EXPECT_EQ(r.json["operatorType"].asString(), "request_rate_url");
    // This value is not set in the configuration above, so the 1 is the server's default.
    EXPECT_EQ(
        h.post("operatorlog_android.php?args=request_promotionswitch", "", token).json["ret_str"].asString(),
        "1");
    // An unknown key yields an empty string, not an error.
    EXPECT_EQ(h.post("operatorlog_android.php?args=nothing", "", token).json["ret_str"].asString(), "");
}

TEST(Register, RegistrationsRacingFromOneDeviceStillStopAtFive) {
    ServerTestHarness h;
    // Rounds of eight at once, each on a device that holds four accounts: one
    // registration may pass, however the eight meet in the database.
    for (int round = 0; round < 3; ++round) {
        // A new device each round starts with an empty quota; the four accounts made next leave
        // room for exactly one more.
        const std::string device = "dev-race-" + std::to_string(round);
        for (int i = 0; i < 4; ++i) {
            ServerTestHarness::Reply r;
            h.registerAccount("held" + std::to_string(round) + "x" + std::to_string(i), "secret", device, &r);
            ASSERT_EQ(r.result(), "4");
        }
        std::atomic<int> ready{0}, created{0}, refused{0};
        std::vector<std::thread> racers;
        for (int i = 0; i < 8; ++i) {
            // The index is copied because the loop changes it while the threads run. The rest is
            // shared by reference, which holds only because the threads are joined before the
            // round's variables go away.
            racers.emplace_back([&, i] {
                // A starting line: each thread reports in and waits for the eighth, so the
                // registrations overlap and do not run one after another.
                ready.fetch_add(1);
                while (ready.load() < 8) std::this_thread::yield();
                ServerTestHarness::Reply r;
                h.registerAccount("racer" + std::to_string(round) + "x" + std::to_string(i), "secret", device, &r);
                if (r.result() == "4") created.fetch_add(1);
                if (r.result() == "9") refused.fetch_add(1);
            });
        }
        for (std::thread& t : racers) t.join();
        EXPECT_EQ(created.load(), 1) << device;
        // Together with the line above this accounts for all eight: a racer that met a database
        // error or any other code would be in neither counter, and the sums would fall short.
        EXPECT_EQ(refused.load(), 7) << device;
    }
}
