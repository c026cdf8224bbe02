/*
 * Plays one account against the server and keeps its own ledger of the balance, in cents, to
 * compare with what the server reports. signUp must come first, since it obtains the cookie and
 * the opening balance; run then mixes spins with profile updates, and finish makes the last
 * comparison. A spin whose reply is lost stays pending until a profile reply shows whether it
 * counted. The phase counters are static atomics shared by the players.
 */
#include "server/load/LoadPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <memory>
#include <thread>

// The run id and index together set the account name and the reel draws, so players of one run
// differ in both. The name rule leaves little room: with "L" and a three-digit index, the run id
// may have at most 8 digits.
LoadPlayer::LoadPlayer(const LoadOptions& options, const SlotMachineModel& machine, int index,
                       const std::string& runId)
    : options_(options),
      machine_(machine),
      draw_(std::strtoull(runId.c_str(), nullptr, 10), static_cast<uint64_t>(index)),
      connection_(options.host, options.port) {
    // Names must pass the account rule: 3 to 12 letters, digits or underscores.
    name_ = "L" + runId + std::to_string(index);
    password_ = "pw" + runId + std::to_string(index);
    device_ = "load-" + runId + "-" + std::to_string(index);
    // The multiplier is odd, so different indexes give different 32-bit seeds.
    rng_ = 2654435761u * static_cast<unsigned>(index + 1) + 12345u;
    // Room for 65536 samples up front keeps reallocation out of the early measurements; more
    // samples still fit by growing.
    latencies_.reserve(1 << 16);
    reader_.reset(Json::CharReaderBuilder().newCharReader());
}

std::atomic<int> LoadPlayer::phase{0};
std::atomic<long long> LoadPlayer::phaseRequests[LoadPlayer::maxPhases];
std::atomic<long long> LoadPlayer::phaseFailures[LoadPlayer::maxPhases];

// Called for failed requests in run only; sign-up and finish do not add to these counts. A phase
// number past the last slot is counted in the last one.
void LoadPlayer::failed() {
    ++failures_;
    phaseFailures[std::min(phase.load(), maxPhases - 1)] += 1;
}

// A xorshift step. A state of zero would stay zero for ever. It only spreads the starting times;
// spin outcomes come from draw_.
unsigned LoadPlayer::next() {
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    return rng_;
}

// The amount arrives as text in coins. Rounding instead of truncating keeps a product just under a
// whole cent from losing that cent. The text must hold a number, because std::stod throws
// otherwise.
long long LoadPlayer::centsOf(const Json::Value& info) {
    return std::llround(std::stod(info["user_totalMoney"].asString()) * 100.0);
}

LoadPlayer::Reply LoadPlayer::post(const std::string& path, const std::string& body, bool timed,
                                   Clock::time_point due) {
    // With a due time, latency counts from when the request should have gone out. Due at 100 ms,
    // sent at 130 and answered at 150, it records 50 ms, so a slow server cannot hide the waiting
    // it causes.
    auto start = due == Clock::time_point() ? Clock::now() : due;
    // Every sign-up costs the server a password hash; a crowd of them queues.
    const int timeout = path == "register.php" ? 120 : 10;
    const bool sent = connection_.post(path, cookie_, body, timeout, reply_, lastError_);
    auto ms = std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - start).count();
    // Counted whether or not the request got through, while latencies are kept only for timed
    // requests answered with status 200.
    ++requests_;
    phaseRequests[std::min(phase.load(), maxPhases - 1)] += 1;
    Reply reply;
    if (!sent) return reply;
    if (reply_.status != 200) {
        lastError_ = "HTTP " + std::to_string(reply_.status);
        return reply;
    }
    if (timed) latencies_.push_back(ms);
    // Keeps only the name and value: "id=7; Path=/" becomes "id=7". Without a semicolon the whole
    // text is kept.
    if (path == "register.php") cookie_ = reply_.setCookie.substr(0, reply_.setCookie.find(';'));
    std::string errors;
    // Requiring an object lets callers look up fields by name without checking the type again.
    reply.ok = reader_->parse(reply_.body.data(), reply_.body.data() + reply_.body.size(), &reply.json, &errors) &&
               reply.json.isObject();
    return reply;
}

bool LoadPlayer::signUp(std::string& error) {
    std::string body = "&DeviceID=" + device_ + "&userheadepic=user_headpic-01.png&username=" + name_ +
                       "&password=" + password_ + "&userType=RealUser&AppID=AndroidMarigold&localcountry=XX";
    Reply r = post("register.php", body, false);
    // Without a cookie the later posts would carry no session, so its absence fails the sign-up
    // even when the result is "4".
    if (!r.ok || r.json["result"].asString() != "4" || cookie_.empty()) {
        error = "registration of " + name_ +
                " failed: " + (r.ok ? "result " + r.json["result"].asString() : lastError_);
        return false;
    }
    const Json::Value& info = r.json["userinfo"];
    expectedCents_ = centsOf(info);
    expectedExp_ = std::atoll(info["user_experence"].asString().c_str());
    grade_ = info["user_grade"].asInt();
    return true;
}

void LoadPlayer::pendingSpinResolved(const Json::Value& info) {
    long long cents = centsOf(info);
    long long exp = std::atoll(info["user_experence"].asString().c_str());
    int grade = info["user_grade"].asInt();
    ++inDoubt_;
    // Experience is the sign that the spin was applied; if it has not moved, the expected balance
    // stays. With 100000 cents expected and a pending change of -900, a balance of 99100 fits. A
    // balance of 100100 means a reward of 1000, accepted only if the grade rose.
    if (exp != expectedExp_) {
        // The lost reply's spin was applied: the balance must be the spin's
        // change plus, only when the level rose, the level-up reward.
        long long reward = cents - (expectedCents_ + pendingDeltaCents_);
        if (reward >= 0 && (reward == 0 || grade > grade_)) {
            expectedCents_ = cents;
        } else {
            // On a mismatch the ledger keeps its own figure instead of adopting the server's, so
            // later comparisons still show the difference.
            expectedCents_ += pendingDeltaCents_;
            ++unexpected_;
        }
        expectedExp_ = exp;
    }
    grade_ = grade;
    pending_ = false;
}

void LoadPlayer::run(std::chrono::steady_clock::time_point deadline, const std::atomic<bool>& stop) {
    char body[512];
    const double spend = options_.lines * options_.bet;
    long long n = 0;
    const bool paced = options_.rate > 0;
    // Each player takes an equal share of the rate: 32 players at 64 requests per second send one
    // every 0.5 s. Unpaced, the interval is zero.
    const auto interval = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(paced ? options_.players / options_.rate : 0));
    // Players start spread over one interval so that their requests do not arrive in bursts.
    Clock::time_point due = Clock::now() + interval * (next() % 1000) / 1000;
    while (!stop && Clock::now() < deadline) {
        if (paced) {
            std::this_thread::sleep_until(due);
            if (due >= deadline) break;
        }
        Clock::time_point sent = paced ? due : Clock::time_point();
        // Advances from the planned time, not from now, so after a slow reply the overdue requests
        // follow without a pause until the schedule is caught up.
        due += interval;
        // A pending spin must be settled before another is sent, since two unknown results could
        // not be told apart. Otherwise every updateEvery-th pass is an update: with 10, passes 10,
        // 20 and so on.
        if (pending_ || ++n % options_.updateEvery == 0) {
            Reply r = post("updateuserinfo_.php", pending_ ? "" : "user_signature=load", !pending_, sent);
            if (!r.ok || r.json["result"].asString() != "2") {
                // pending_ is left as it was, so an unsettled spin is asked about again on the
                // next pass. The pause keeps an unpaced player from hammering a failing server.
                failed();
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                continue;
            }
            if (pending_)
                pendingSpinResolved(r.json["userinfo"]);
            else if (centsOf(r.json["userinfo"]) != expectedCents_)
                ++unexpected_;
            continue;
        }
        // The machine's own outcome, summed as the device sums it.
        machine_.spin(draw_, spin_);
        float lineWins = 0.0f;
        for (const SlotMachineModel::PaidLine& paid : spin_.lineWins)
            lineWins += paid.win.multiple * static_cast<float>(options_.bet);
        const double win = lineWins;
        std::snprintf(body, sizeof body,
                      "username=%s&originMoney=0&winChip=%f&spendChip=%f&timesType=0&bonusNum=0&scatterNum=0&"
                      "lineNum=%d&bets=%f&mapLevel=%d&winMultipleTimes=0&levelUpReward=0.000000",
                      name_.c_str(), win, spend, options_.lines, options_.bet, options_.mapLevel);
        // Win and stake are rounded to cents separately. Nine lines at bet 1 with a win of 5 give
        // 500 - 900 = -400.
        long long delta = std::llround(win * 100.0) - std::llround(spend * 100.0);
        Reply r = post("gameprocess_.php", body, true, sent);
        // Without a usable reply the server may or may not have applied the spin, so its change is
        // set aside and not yet added.
        if (!r.ok) {
            failed();
            pending_ = true;
            pendingDeltaCents_ = delta;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            continue;
        }
        std::string result = r.json["result"].asString();
        if (result == "2") {
            ++spins_;
            const Json::Value& info = r.json["userinfo"];
            // The level-up reward is known only from the reply, so it is added here before the
            // balances are compared.
            expectedCents_ += delta + std::llround(info["user_levelUpReward"].asDouble() * 100.0);
            expectedExp_ = std::atoll(info["user_experence"].asString().c_str());
            grade_ = info["user_grade"].asInt();
            if (centsOf(info) != expectedCents_) ++unexpected_;
        } else if (result != "5") {
            // Reached for results other than "2" and "5"; a "5" leaves the ledger and the counters
            // as they are.
            ++unexpected_;
        }
    }
}

// Tries up to 100 times with 100 ms between attempts. False means either that the balances differ
// or that no good reply came.
bool LoadPlayer::finish() {
    for (int attempt = 0; attempt < 100; ++attempt) {
        Reply r = post("updateuserinfo_.php", "", false);
        if (r.ok && r.json["result"].asString() == "2") {
            // Must come before the comparison, because it may still change the expected balance.
            if (pending_) pendingSpinResolved(r.json["userinfo"]);
            finalCents_ = centsOf(r.json["userinfo"]);
            return finalCents_ == expectedCents_;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}
