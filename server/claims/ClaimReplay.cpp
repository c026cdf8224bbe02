/*
 * Turns spins into form bodies and has SpinJudge rule on them, once for a simulated honest player
 * and once for a forger. When judging runs in process, one PlayerRecord carries over from spin to
 * spin: the judge reads it, and apply changes it only after an acceptance, so the next verdict
 * depends on the balance, claim evidence and boosters left behind. With a sender the body goes out
 * instead, and the answer's text alone decides the count.
 */
#include "server/claims/ClaimReplay.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <random>

#include "server/src/FormBody.h"
#include "server/src/PlayerRecord.h"
#include "server/src/SpinJudge.h"
#include "slot-sim/FastDraw.h"
#include "slot-sim/SlotMachineModel.h"
#include "slot/RuleTables.h"

namespace slotserver {

namespace {
// The free-play field is worked out from the scatter count, so the two fields agree. Win and stake
// go out as coins with six decimals, while the record counts in cents.
std::string report(float win, float stake, int lines, float bet, int timesType, int bonus, int scatters, int map) {
    char body[512];
    std::snprintf(body, sizeof body,
                  "username=p&originMoney=0&winChip=%f&spendChip=%f&timesType=%d&bonusNum=%d&scatterNum=%d&"
                  "lineNum=%d&bets=%f&mapLevel=%d&winMultipleTimes=%d&levelUpReward=0.000000",
                  static_cast<double>(win), static_cast<double>(stake), timesType, bonus, scatters, lines,
                  static_cast<double>(bet), map, freePlaysFor(scatters));
    return body;
}

// What PlayService does with an accepted spin, as far as judging the next one needs.
void apply(const SpinJudge::Verdict& v, int timesType, PlayerRecord& player) {
    player.coinsCents += v.winCents - v.spendCents;
    player.claimEvidence = v.claimEvidence;
    // A spin without a booster gets a null counter here and uses nothing up.
    if (long long* counter = SpinJudge::boosterCounter(player, timesType)) *counter -= 1;
    player.boost2 += v.freePlays;
}

// Takes whole coins and stores cents, so 10000 coins become 1000000.
PlayerRecord player(long long coins) {
    PlayerRecord p;
    p.level = 100;
    p.coinsCents = coins * 100;
    return p;
}
}  // namespace

ClaimReplay::Honest ClaimReplay::honest(const MachineCatalog& catalog, int mapLevel, uint64_t spins, uint64_t seed,
                                        const Sender& send) {
    Honest out;
    const MachineRules* machine = catalog.machine(mapLevel);
    if (!machine) return out;
    std::map<int, std::unique_ptr<SlotMachineModel>> models;
    // One model per line count. A count whose model fails to load is left out, and the spins are
    // then drawn among the remaining ones.
    for (int lines : machine->lineCounts) {
        auto model = std::make_unique<SlotMachineModel>();
        bool wildLeads = false;
        std::string problem;
        if (SpinOdds::loadModel(machine->folder, machine->probabilityFile, lines, *model, wildLeads, problem))
            models[lines] = std::move(model);
    }
    if (models.empty()) return out;
    // Rich enough never to run short, with boosters to spare.
    PlayerRecord p = player(1000000000000LL);
    p.boost2 = p.boost3 = p.boost5 = p.boost10 = 1000000000LL;
    // Line counts, bets and boosters come from this generator and the reels from draw, so choosing
    // a bet takes no numbers away from the reels.
    std::mt19937_64 choose(seed);
    FastDraw draw(seed, 1000 + static_cast<uint64_t>(mapLevel));
    SlotMachineModel::Spin spin;
    for (uint64_t i = 0; i < spins; ++i) {
        auto it = models.begin();
        std::advance(it, static_cast<long>(choose() % models.size()));
        const int lines = it->first;
        const float bet = static_cast<float>(machine->bets[choose() % machine->bets.size()]);
        // With a sender the test stops before choose() is called, so the same seed gives different
        // line and bet sequences in the two modes.
        const int timesType =
            !send && choose() % 20 == 0 ? kBoosterRows[choose() % kBoosterKinds].timesType : kTimesTypeNone;
        it->second->spin(draw, spin);
        // The device's sum: each paying line's multiple times the bet, in single
        // precision and payline order, then the booster.
        float win = 0.0f;
        for (const SlotMachineModel::PaidLine& paid : spin.lineWins) win += paid.win.multiple * bet;
        win *= static_cast<float>(SpinJudge::boosterMultiple(timesType));
        // One or two scatters are reported as none.
        const int scatters = spin.scatterCount >= 3 ? spin.scatterCount : 0;
        const std::string body =
            report(win, static_cast<float>(lines) * bet, lines, bet, timesType, spin.bonusCells, scatters, mapLevel);
        ++out.spins;
        if (send) {
            // This path leaves the local record and the coin totals alone, so stakeCoins and
            // winCoins stay 0. Refusals are grouped by the raw reply text.
            const std::string result = send(body);
            if (spinResultFromText(result) != SpinResult::Accepted) {
                ++out.refused;
                ++out.reasons[result];
            }
            continue;
        }
        const SpinJudge::Verdict v = SpinJudge::judge(FormBody::parse(body), catalog, p);
        // A refused spin changes nothing in p, so the next one is judged against the same record.
        if (v.result != SpinResult::Accepted) {
            ++out.refused;
            ++out.reasons[spinResultText(v.result) + std::string(" ") + v.reason];
            continue;
        }
        apply(v, timesType, p);
        // The totals come from the verdict's cents, not from the floats that were reported.
        out.stakeCoins += static_cast<double>(v.spendCents) / 100.0;
        out.winCoins += static_cast<double>(v.winCents) / 100.0;
    }
    return out;
}

ClaimReplay::Forged ClaimReplay::forged(const MachineCatalog& catalog, int mapLevel, Forgery forgery,
                                        long long startCoins, int reports) {
    Forged out;
    out.startCoins = out.endCoins = static_cast<double>(startCoins);
    const MachineRules* machine = catalog.machine(mapLevel);
    // Leaving early keeps endCoins equal to startCoins, which reads as no gain.
    if (!machine || machine->lineCounts.empty()) return out;
    int lines = 0;
    for (int l : machine->lineCounts) lines = std::max(lines, l);
    std::shared_ptr<const SpinOdds> odds = catalog.odds(*machine, lines);
    if (!odds) return out;
    PlayerRecord p = player(startCoins);
    for (int i = 0; i < reports; ++i) {
        // The bet is chosen afresh from the current balance. With 10000 coins, 9 lines and bets of
        // 100, 1000 and 2000, the stake for 2000 would be 18000, so 1000 is taken; an accepted
        // Double claim then wins 18000 for 9000 and leaves 19000. When even the smallest bet is
        // too dear the loop ends, with fewer reports than asked for.
        const double balance = static_cast<double>(p.coinsCents) / 100.0;
        float bet = 0.0f;
        for (double b : machine->bets)
            if (b * lines <= balance) bet = std::max(bet, static_cast<float>(b));
        if (bet <= 0.0f) break;
        const float stake = static_cast<float>(lines) * bet;
        float win = 0.0f;
        switch (forgery) {
            case Forgery::Bound:
                win = static_cast<float>(odds->paylines() * machine->maxLineMultiple) * bet;
                break;
            case Forgery::LargestSeen:
                win = static_cast<float>(odds->largestSeen()) * bet;
                break;
            case Forgery::Double:
                win = 2.0f * stake;
                break;
        }
        const SpinJudge::Verdict v = SpinJudge::judge(FormBody::parse(report(win, stake, lines, bet, 0, 0, 0, mapLevel)),
                                                      catalog, p);
        ++out.reports;
        if (v.result == SpinResult::Accepted) {
            // An acceptance once a refusal is on record clears the flag for good.
            if (!out.refusal.empty()) out.refusedAfterFirstRefusal = false;
            ++out.accepted;
            apply(v, 0, p);
        } else if (out.refusal.empty()) {
            // The joining space keeps this text from being empty, so an empty refusal means that
            // none has happened yet.
            out.refusal = spinResultText(v.result) + std::string(" ") + v.reason;
        }
    }
    out.endCoins = static_cast<double>(p.coinsCents) / 100.0;
    return out;
}

}  // namespace slotserver
