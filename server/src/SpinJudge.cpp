/*
 * Decides whether a reported spin is accepted. read checks the form against the machine's tables
 * and stops at the first fault, noting the stage at which it is to be reported; judge then checks
 * the player's level, balance, boosters and past results, and reports a noted fault when its stage
 * comes. So the order of answers stays fixed although the table checks run first. judge leaves the
 * player record unchanged and returns the amounts and the new evidence in the verdict.
 */
#include "server/src/SpinJudge.h"

#include <cmath>

#include <memory>
#include <vector>

#include "server/src/ClaimEvidence.h"
#include "server/src/MachineCatalog.h"
#include "server/src/PlayerRecord.h"

namespace slotserver {

namespace {
// A window has fifteen cells; no count of symbols can exceed that.
constexpr int kCells = 15;
// The largest "timesType" a booster row reports.
constexpr long long kMaxTimesType = [] {
    int most = kTimesTypeNone;
    for (const BoosterRow& row : kBoosterRows) most = row.timesType > most ? row.timesType : most;
    return most;
}();

// Builds a fresh verdict, so a refusal carries zero amounts and empty evidence whatever judge had
// filled in before.
SpinJudge::Verdict refuse(SpinResult result, const char* reason) {
    SpinJudge::Verdict v;
    v.result = result;
    v.reason = reason;
    return v;
}

bool readInt(const FormBody& f, const char* key, long long& out, long long min, long long max) {
    return f.integer(key, out) && out >= min && out <= max;
}
}  // namespace

int SpinJudge::boosterMultiple(int timesType) {
    const BoosterRow* row = boosterForTimesType(timesType);
    return row ? row->multiplier : 1;
}

long long* SpinJudge::boosterCounter(PlayerRecord& player, int timesType) {
    const BoosterRow* row = boosterForTimesType(timesType);
    if (!row) return nullptr;
    switch (row->counter) {
        case BoosterCounter::MultipleTimes:
            return &player.boost2;
        case BoosterCounter::ThreeTimes:
            return &player.boost3;
        case BoosterCounter::FiveTimes:
            return &player.boost5;
        case BoosterCounter::TenTimes:
            return &player.boost10;
    }
    return nullptr;
}

SpinJudge::Reading SpinJudge::read(const FormBody& f, const MachineCatalog& catalog) {
    using Stage = Reading::Stage;
    Reading r;
    // Returns a copy of r as filled so far; judge may rely only on fields set before the fault's
    // stage.
    auto fault = [&r](Stage stage, SpinResult result, const char* reason) {
        r.faultAt = stage;
        r.fault = result;
        r.faultReason = reason;
        return r;
    };
    double win = 0, spend = 0, bet = 0;
    long long lines = 0, mapLevel = 0, scatterNum = 0;
    // The ranges also make the later casts to int exact. A timesType other than kTimesTypeNone
    // that is in range but names no booster row passes here with multiple 1; judge refuses it for
    // want of a counter.
    if (!f.number("winChip", win) || !f.number("spendChip", spend) || !f.number("bets", bet) ||
        !readInt(f, "timesType", r.timesType, 0, kMaxTimesType) ||
        !readInt(f, "bonusNum", r.bonusNum, 0, kCells) || !readInt(f, "scatterNum", scatterNum, 0, kCells) ||
        !readInt(f, "lineNum", lines, 1, 1000) || !readInt(f, "mapLevel", mapLevel, 1, 100000) ||
        !readInt(f, "winMultipleTimes", r.freePlays, 0, 1000))
        return fault(Stage::BeforeLock, SpinResult::Refused, "malformed field");
    if (win < 0 || spend <= 0 || bet <= 0)
        return fault(Stage::BeforeLock, SpinResult::Refused, "negative or zero amount");

    const MachineRules* machine = catalog.machine(static_cast<int>(mapLevel));
    if (!machine) return fault(Stage::BeforeLock, SpinResult::Refused, "unknown machine");
    // Set before any later fault, since judge reads the unlock level from it once BeforeLock is
    // past.
    r.machine = machine;
    if (!machine->offersLines(static_cast<int>(lines)))
        return fault(Stage::BeforeBalance, SpinResult::Refused, "line count not offered");
    if (machine->betIndex(bet) < 0) return fault(Stage::BeforeBalance, SpinResult::Refused, "bet not offered");
    // The device multiplies in single precision; a few units in the sixth
    // decimal are rounding, a cent is not.
    double stake = static_cast<double>(lines) * bet;
    // For 20 lines at 0.5 the stake is 10 and the tolerance 0.0051, so a spend of 10.01 is
    // refused.
    if (std::fabs(spend - stake) > 1e-5 * stake + 0.005)
        return fault(Stage::BeforeBalance, SpinResult::Refused, "stake is not lines x bet");
    // Bonus and free-play results exist only from three symbols up.
    if (r.bonusNum == 1 || r.bonusNum == 2)
        return fault(Stage::BeforeBalance, SpinResult::Refused, "impossible bonus count");
    if (scatterNum == 1 || scatterNum == 2)
        return fault(Stage::BeforeBalance, SpinResult::Refused, "impossible scatter count");
    if (r.freePlays != freePlaysFor(static_cast<int>(scatterNum)))
        return fault(Stage::BeforeBalance, SpinResult::Refused, "free plays do not follow");

    // Rounded, not cut: 0.29 * 100 falls just below 29 in binary and would lose a cent. The
    // amounts are set before the BeforeEvidence faults because judge compares the balance ahead of
    // them.
    r.spendCents = std::llround(spend * 100.0);
    r.winCents = std::llround(win * 100.0);
    r.boosterMultiple = boosterMultiple(static_cast<int>(r.timesType));
    auto active = machine->activePaylines.find(static_cast<int>(lines));
    int paylines = active == machine->activePaylines.end() ? 0 : active->second;
    // A line count absent from activePaylines gives a bound of 0, so only a win within half a cent
    // of zero gets past.
    double bound = paylines * bet * machine->maxLineMultiple * r.boosterMultiple;
    if (win > bound * (1 + 1e-5) + 0.005)
        return fault(Stage::BeforeEvidence, SpinResult::WinRejected, "win above the table's bound");

    // The win must be one some spin of this machine pays (here), and the
    // player's results with it must stay within what the machine's odds let an
    // honest player reach (judge, ClaimEvidence).
    const std::shared_ptr<const SpinOdds> odds = catalog.odds(*machine, static_cast<int>(lines));
    if (!odds) return fault(Stage::BeforeEvidence, SpinResult::Refused, "the machine's odds cannot be computed");
    // Bet and booster are divided out because the odds count in bets: a win of 50 at bet 0.5 with
    // a ×2 booster is 50 bets, give or take 0.0055.
    const double perBet = win / (bet * r.boosterMultiple);
    if (!odds->canPay(perBet, (1e-5 * win + 0.005) / (bet * r.boosterMultiple)))
        return fault(Stage::BeforeEvidence, SpinResult::WinRejected, "no spin of the machine pays this win");
    r.growth.resize(SpinOdds::kTests);
    for (int j = 0; j < SpinOdds::kTests; ++j) r.growth[static_cast<size_t>(j)] = odds->growth(j, perBet);
    return r;
}

SpinJudge::Verdict SpinJudge::judge(const Reading& r, const PlayerRecord& player) {
    using Stage = Reading::Stage;
    // Must come first: these faults leave r.machine null.
    if (r.faultAt == Stage::BeforeLock) return refuse(r.fault, r.faultReason);
    if (player.level < r.machine->unlockLevel) return refuse(SpinResult::Refused, "machine locked");
    if (r.faultAt == Stage::BeforeBalance) return refuse(r.fault, r.faultReason);

    Verdict v;
    v.spendCents = r.spendCents;
    v.winCents = r.winCents;
    if (v.spendCents > player.coinsCents) return refuse(SpinResult::StakeAboveBalance, "stake above balance");
    if (r.timesType != kTimesTypeNone) {
        // boosterCounter hands out a writable pointer, so the const player is copied. The counter
        // is only read here, not used up.
        PlayerRecord copy = player;
        const long long* counter = boosterCounter(copy, static_cast<int>(r.timesType));
        if (!counter || *counter <= 0) return refuse(SpinResult::Refused, "no booster of that type");
    }
    // Such a reading has no growth values, so it must end before the evidence is weighed.
    if (r.faultAt == Stage::BeforeEvidence) return refuse(r.fault, r.faultReason);
    v.boosterMultiple = r.boosterMultiple;

    ClaimEvidence evidence(player.claimEvidence);
    ClaimEvidence::Record& record = evidence.record(r.machine->mapLevel, SpinOdds::kTests);
    if (ClaimEvidence::wouldRefuse(record, r.growth))
        return refuse(SpinResult::WinRejected, "results beyond the machine's odds");
    ClaimEvidence::apply(record, r.growth);
    record.spins += 1;
    record.stakeCents += v.spendCents;
    record.winCents += v.winCents;
    // Taken after the last change to record, so that the bytes include this spin.
    v.claimEvidence = evidence.bytes();

    v.result = SpinResult::Accepted;
    v.freePlays = static_cast<int>(r.freePlays);
    v.bonusSymbols = static_cast<int>(r.bonusNum);
    return v;
}

}  // namespace slotserver
