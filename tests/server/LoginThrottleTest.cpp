// Failed logins slow down and then stop a guesser, per name and per address,
// and every refusal ends by itself.
#include <gtest/gtest.h>

#include "server/src/LoginThrottle.h"
#include "tests/server/ServerTestHarness.h"

using slotserver::LoginThrottle;

TEST(LoginThrottle, FreeFailuresThenGrowingDelaysThenARefusalThatEnds) {
    LoginThrottle t;  // per name: 5 free, then 1, 2, 4 … s; refused from 10 for 900 s
    double now = 1000;
    // The sixth attempt is the first one that can be delayed, so every one of these five must be
    // allowed at the same instant.
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(t.allows("Ann", "10.0.0.1", now)) << i;
        t.failed("Ann", "10.0.0.1", now);
    }
    double wait = 0;
    EXPECT_FALSE(t.allows("ann", "10.0.0.2", now, &wait)) << "the name counts without letter case";
    // The fifth failure has just happened, so the whole first delay of 1 s is left.
    EXPECT_DOUBLE_EQ(wait, 1);
    EXPECT_TRUE(t.allows("bob", "10.0.0.1", now)) << "another name from the same address";
    for (int failures = 5; failures < 10; ++failures) {
        // Gives 1, 2, 4, 8 and 16 s for 5 to 9 failures. Each round checks just before and exactly
        // at the end of the delay, then adds a failure, so the loop ends with the tenth.
        double delay = 1 << (failures - 5);
        EXPECT_FALSE(t.allows("ann", "10.0.0.1", now + delay - 0.01)) << failures;
        now += delay;
        ASSERT_TRUE(t.allows("ann", "10.0.0.1", now)) << failures;
        t.failed("ann", "10.0.0.1", now);
    }
    EXPECT_FALSE(t.allows("ann", "10.0.0.1", now + 899, &wait));
    // 900 s of refusal less the 899 s passed.
    EXPECT_DOUBLE_EQ(wait, 1);
    EXPECT_TRUE(t.allows("ann", "10.0.0.1", now + 900)) << "the refusal ends and the count starts again";
    t.failed("ann", "10.0.0.1", now + 900);
    // After the restart this is failure number one of five free ones, so no delay follows.
    EXPECT_TRUE(t.allows("ann", "10.0.0.1", now + 900));
}

TEST(LoginThrottle, TheAddressCountsEveryNameAndASuccessForgetsOnlyTheName) {
    // The first rule set applies to names, the second to addresses. An address gets only 3 free
    // failures here, so it is slowed before a name is.
    LoginThrottle t({5, 10, 300, 900}, {3, 6, 300, 900});
    double now = 50;
    for (const char* name : {"a1", "a2", "a3"}) t.failed(name, "10.0.0.9", now);
    EXPECT_FALSE(t.allows("fresh", "10.0.0.9", now)) << "three names guessed from one address";
    EXPECT_TRUE(t.allows("fresh", "10.0.0.8", now));
    for (int i = 0; i < 5; ++i) t.failed("ann", "10.0.0.7", now);
    // Asked from an unused address, so that only the count of the name can refuse.
    EXPECT_FALSE(t.allows("ann", "10.0.0.6", now));
    t.succeeded("ann");
    EXPECT_TRUE(t.allows("ann", "10.0.0.6", now));
    EXPECT_FALSE(t.allows("ann", "10.0.0.7", now)) << "the address keeps its count";
}

TEST(LoginThrottle, KeysAreBoundedOldestFirst) {
    // With no free failure and a limit of 1, a single failure refuses a name, while the address
    // limit of 1000 stays out of the way. The last argument caps the keys at 3, one fewer than the
    // names that fail below.
    LoginThrottle t({0, 1, 300, 900}, {1000, 2000, 300, 900}, 3);
    for (int i = 0; i < 4; ++i) t.failed("n" + std::to_string(i), "10.0.0.1", 100 + i);
    // Its refusal would otherwise run for 900 s from second 100, so being allowed at 104 shows
    // that the key is gone.
    EXPECT_TRUE(t.allows("n0", "10.0.0.1", 104)) << "the oldest key made room";
    EXPECT_FALSE(t.allows("n3", "10.0.0.1", 104));
}

TEST(LoginThrottle, TheServerAnswersTenUntilTheDelayHasPassed) {
    ServerTestHarness h;
    h.registerAccount("alice", "secret_1");
    for (int i = 0; i < 5; ++i) EXPECT_EQ(h.post("login.php", "username=alice&password=wrong_1").result(), "2");
    // The password is right, yet the throttle answers before it is looked at; the other letter
    // case hits the same key.
    EXPECT_EQ(h.post("login.php", "username=ALICE&password=secret_1").result(), "10") << "not judged";
    EXPECT_EQ(h.post("login.php", "username=nobody&password=secret_1").result(), "1");
    h.advance(1.5);
    EXPECT_EQ(h.post("login.php", "username=alice&password=secret_1").result(), "4");
    EXPECT_EQ(h.post("login.php", "username=alice&password=wrong_1").result(), "2") << "the success forgot the name";
}

TEST(LoginThrottle, BehindTheTrustedBalancerTheForwardedAddressIsCounted) {
    // Sixty failures from one address refuse it; only the configured balancer names other addresses.
    for (bool trusted : {true, false}) {
        ServerTestHarness h([&](slotserver::ServerConfig& c) {
            if (trusted) c.trustedProxy = "127.0.0.1";
        });
        // Uses its own client because the header with the forwarded address has to be set on each
        // request.
        auto login = [&](const std::string& name, const std::string& address) {
            httplib::Client client("127.0.0.1", h.port());
            auto res = client.Post((std::string(slotserver::GameServer::base) + "login.php").c_str(),
                                   httplib::Headers{{"X-Real-IP", address}}, "username=" + name + "&password=pw_1",
                                   "application/x-www-form-urlencoded");
            return res ? res->body : std::string();
        };
        // A new name each time keeps every name within its free failures, so only the address
        // count can grow to a refusal.
        for (int i = 0; i < 60; ++i) login("nobody" + std::to_string(i), "10.0.0.1");
        EXPECT_NE(login("somebody", "10.0.0.1").find("\"10\""), std::string::npos) << trusted;
        EXPECT_EQ(login("somebody", "10.0.0.2").find("\"10\"") == std::string::npos, trusted) << trusted;
    }
}
