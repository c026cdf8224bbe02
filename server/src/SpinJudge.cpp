#include "server/src/SpinJudge.h"

#include <cmath>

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

SpinJudge::Verdict SpinJudge::judge(const FormBody& f, const MachineCatalog& catalog,
                                    const PlayerRecord& player) {
    double win = 0, spend = 0, bet = 0;
    long long timesType = 0, bonusNum = 0, scatterNum = 0, lines = 0, mapLevel = 0, freePlays = 0;
    if (!f.number("winChip", win) || !f.number("spendChip", spend) || !f.number("bets", bet) ||
        !readInt(f, "timesType", timesType, 0, kMaxTimesType) ||
        !readInt(f, "bonusNum", bonusNum, 0, kCells) || !readInt(f, "scatterNum", scatterNum, 0, kCells) ||
        !readInt(f, "lineNum", lines, 1, 1000) || !readInt(f, "mapLevel", mapLevel, 1, 100000) ||
        !readInt(f, "winMultipleTimes", freePlays, 0, 1000))
        return refuse(SpinResult::Refused, "malformed field");
    if (win < 0 || spend <= 0 || bet <= 0) return refuse(SpinResult::Refused, "negative or zero amount");

    const MachineRules* machine = catalog.machine(static_cast<int>(mapLevel));
    if (!machine) return refuse(SpinResult::Refused, "unknown machine");
    if (player.level < machine->unlockLevel) return refuse(SpinResult::Refused, "machine locked");
    if (!machine->offersLines(static_cast<int>(lines))) return refuse(SpinResult::Refused, "line count not offered");
    if (machine->betIndex(bet) < 0) return refuse(SpinResult::Refused, "bet not offered");
    // The device multiplies in single precision; a few units in the sixth
    // decimal are rounding, a cent is not.
    double stake = static_cast<double>(lines) * bet;
    if (std::fabs(spend - stake) > 1e-5 * stake + 0.005) return refuse(SpinResult::Refused, "stake is not lines x bet");
    // Bonus and free-play results exist only from three symbols up.
    if (bonusNum == 1 || bonusNum == 2) return refuse(SpinResult::Refused, "impossible bonus count");
    if (scatterNum == 1 || scatterNum == 2) return refuse(SpinResult::Refused, "impossible scatter count");
    if (freePlays != freePlaysFor(static_cast<int>(scatterNum)))
        return refuse(SpinResult::Refused, "free plays do not follow");

    Verdict v;
    v.spendCents = std::llround(spend * 100.0);
    v.winCents = std::llround(win * 100.0);
    if (v.spendCents > player.coinsCents) return refuse(SpinResult::StakeAboveBalance, "stake above balance");
    if (timesType != kTimesTypeNone) {
        PlayerRecord copy = player;
        const long long* counter = boosterCounter(copy, static_cast<int>(timesType));
        if (!counter || *counter <= 0) return refuse(SpinResult::Refused, "no booster of that type");
    }
    v.boosterMultiple = boosterMultiple(static_cast<int>(timesType));
    auto active = machine->activePaylines.find(static_cast<int>(lines));
    int paylines = active == machine->activePaylines.end() ? 0 : active->second;
    double bound = paylines * bet * machine->maxLineMultiple * v.boosterMultiple;
    if (win > bound * (1 + 1e-5) + 0.005) return refuse(SpinResult::WinRejected, "win above the table's bound");

    // The win must be one some spin of this machine pays, and the player's
    // results with it must stay within what the machine's odds let an honest
    // player reach (ClaimEvidence).
    std::shared_ptr<const SpinOdds> odds = catalog.odds(*machine, static_cast<int>(lines));
    if (!odds) return refuse(SpinResult::Refused, "the machine's odds cannot be computed");
    const double perBet = win / (bet * v.boosterMultiple);
    if (!odds->canPay(perBet, (1e-5 * win + 0.005) / (bet * v.boosterMultiple)))
        return refuse(SpinResult::WinRejected, "no spin of the machine pays this win");
    ClaimEvidence evidence(player.claimEvidence);
    ClaimEvidence::Record& record = evidence.record(machine->mapLevel, SpinOdds::kTests);
    std::vector<double> growth(SpinOdds::kTests);
    for (int j = 0; j < SpinOdds::kTests; ++j) growth[static_cast<size_t>(j)] = odds->growth(j, perBet);
    if (ClaimEvidence::logMeanAfter(record, growth) >= ClaimEvidence::refuseAtLog)
        return refuse(SpinResult::WinRejected, "results beyond the machine's odds");
    ClaimEvidence::apply(record, growth);
    record.spins += 1;
    record.stakeCents += v.spendCents;
    record.winCents += v.winCents;
    v.claimEvidence = evidence.bytes();

    v.result = SpinResult::Accepted;
    v.freePlays = static_cast<int>(freePlays);
    v.bonusSymbols = static_cast<int>(bonusNum);
    return v;
}

}  // namespace slotserver
