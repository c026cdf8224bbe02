#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "server/src/AccountService.h"
#include "server/src/PlayService.h"
#include "server/src/ServerContext.h"
#include "server/src/SessionStore.h"

namespace {
constexpr int kPlayers = 8;

struct Fixture {
    std::string dir;
    std::unique_ptr<slotserver::ServerContext> ctx;
    std::unique_ptr<slotserver::PlayService> play;
    // One player for each benchmark thread: requests of different players are what may run side by side.
    std::vector<std::string> tokens;

    Fixture() {
        char pattern[] = "/tmp/slot-server-bench-XXXXXX";
        dir = mkdtemp(pattern);
        slotserver::ServerConfig config;
        config.dbPath = dir + "/game.db";
        config.hashStrength = slotserver::PasswordHasher::Strength::Minimum;
        config.startCoins = 1000000000;
        ctx.reset(new slotserver::ServerContext(config));
        std::string error;
        ctx->storage = slotserver::Storage::open(config, error);
        ctx->catalog.load(std::string(SLOT_SOURCE_DIR) + "/tests/server/fixtures/content",
                          std::string(SLOT_SOURCE_DIR) + "/tests/server/fixtures/package");
        // The machine's odds are computed on its first spin; not inside the timing.
        ctx->catalog.odds(*ctx->catalog.machine(1), 9);
        slotserver::AccountService accounts(*ctx);
        for (int i = 0; i < kPlayers; ++i) {
            slotserver::ServiceRequest reg;
            const std::string name = "bench" + std::to_string(i);
            reg.form = slotserver::FormBody::parse("DeviceID=" + name + "&username=" + name +
                                                   "&password=bench_1&userType=RealUser");
            std::string cookie = accounts.registerAccount(reg).setCookie;
            tokens.push_back(slotserver::SessionStore::tokenFromCookieHeader(cookie.substr(0, cookie.find(';'))));
        }
        play.reset(new slotserver::PlayService(*ctx));
    }
    ~Fixture() {
        ctx->storage.reset();
        std::filesystem::remove_all(dir);
    }
};

// Initialization of a static local is thread-safe, so with four threads one builds the fixture
// while the others wait, all before their timed loops.
Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_SpinReport(benchmark::State& state) {
    Fixture& f = fixture();
    slotserver::ServiceRequest spin;
    spin.token = f.tokens[static_cast<size_t>(state.thread_index() % kPlayers)];
    spin.form = slotserver::FormBody::parse(
        // A losing spin, as most are: a win every time would soon be refused as beyond the machine's odds.
        "username=bench&originMoney=0&winChip=0.000000&spendChip=9.000000&timesType=0&bonusNum=0&scatterNum="
        "0&"
        "lineNum=9&bets=1.000000&mapLevel=1&winMultipleTimes=0&levelUpReward=0.000000");
    for (auto _ : state) {
        slotserver::ServiceReply reply = f.play->spin(spin);
        if (reply.result != "2") state.SkipWithError("spin refused");
        benchmark::DoNotOptimize(reply.body.data());
    }
    state.SetItemsProcessed(state.iterations());
}
// 1 to 8 threads, each a player of its own: the curve of spin reports per second as threads are added.
BENCHMARK(BM_SpinReport)->ThreadRange(1, 8)->UseRealTime();

void BM_ProfileRefresh(benchmark::State& state) {
    Fixture& f = fixture();
    slotserver::ServiceRequest refresh;
    refresh.token = f.tokens[static_cast<size_t>(state.thread_index() % kPlayers)];
    for (auto _ : state) {
        slotserver::ServiceReply reply = f.play->updateProfile(refresh);
        benchmark::DoNotOptimize(reply.body.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ProfileRefresh)->ThreadRange(1, 8)->UseRealTime();
}  // namespace
