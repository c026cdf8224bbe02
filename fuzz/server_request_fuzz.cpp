// Arbitrary requests to every service of the server, on an in-memory
// database: the first byte picks the path (and whether the request carries a
// signed-in player's cookie), the rest is the form body. Whatever arrives, the
// reply is a well-formed answer: 200 with a body, or one of the refusals.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "server/src/GameServer.h"
#include "server/src/SessionStore.h"

namespace {
const char* const kPaths[] = {
    "verfyversion.php", "login.php",         "register.php",         "guestPinless.php",
    "email/pwdfindback.php", "pwdmodify.php", "logout.php",          "operatorlog_android.php",
    "updateuserinfo_.php", "gameprocess_.php", "wheelrecord.php",    "messagemanager.php",
    "messagelist.php",   "friendmanager.php", "activeUser.php",      "achievement.php",
    "android.php",       "iapproduct_.php",   "iapverify_android.php", "paypal/pay.php",
};
constexpr size_t kPathCount = sizeof kPaths / sizeof kPaths[0];

struct Harness {
    std::unique_ptr<slotserver::GameServer> server;
    std::string cookie;

    Harness() {
        slotserver::ServerConfig config;
        config.dbPath = ":memory:";
        config.contentDir = std::string(SLOT_SOURCE_DIR) + "/tests/server/fixtures/content";
        config.packageDir = std::string(SLOT_SOURCE_DIR) + "/tests/server/fixtures/package";
        config.hashStrength = slotserver::PasswordHasher::Strength::Minimum;
        config.oddsSpins = 1 << 16;
        config.outboxPath = "/dev/null";
        config.finish(1);
        server.reset(new slotserver::GameServer(config));
        server->setLogSink([](const std::string&) {});
        std::string error;
        if (!server->open(error)) __builtin_trap();
        // Two players, so that mail, friends and gifts have someone to name.
        for (const char* name : {"fuzz_b", "fuzz_a"}) {
            slotserver::HttpFront::Request reg = request("register.php",
                                                         std::string("DeviceID=fuzz&username=") + name +
                                                             "&password=secret_1&userType=RealUser");
            for (const auto& h : server->handle(reg).headers)
                if (h.first == "Set-Cookie") cookie = h.second.substr(0, h.second.find(';'));
        }
        if (cookie.empty()) __builtin_trap();
    }

    static slotserver::HttpFront::Request request(const std::string& path, const std::string& body) {
        slotserver::HttpFront::Request r;
        r.method = "POST";
        r.path = std::string(slotserver::GameServer::base) + path;
        r.body = body;
        r.peer = "127.0.0.1";
        r.headers["content-type"] = "application/x-www-form-urlencoded";
        return r;
    }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Harness h;
    if (size == 0) return 0;
    const uint8_t control = data[0];
    slotserver::HttpFront::Request r =
        Harness::request(kPaths[control % kPathCount], std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
    if (control & 0x80) r.headers["cookie"] = h.cookie;
    if (control & 0x40) r.query = "args=" + r.body.substr(0, 16);
    const slotserver::HttpFront::Response reply = h.server->handle(r);
    const bool known = reply.status == 200 || reply.status == 503;
    if (!known || (reply.status == 200 && reply.body.empty())) __builtin_trap();
    return 0;
}
