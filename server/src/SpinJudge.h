#pragma once
#include <string>
#include <vector>

#include "server/src/FormBody.h"
#include "slot/RuleTables.h"
#include "slot/SpinResult.h"

namespace slotserver {

class MachineCatalog;
struct MachineRules;
struct PlayerRecord;

// Judges a spin report against the machine's tables and the player's record.
// Results (the reply's "result", written by spinResultText):
//   Accepted ("2");
//   Refused ("3"): the report does not fit: a missing or malformed field, an unknown or
//       locked machine, a line count or bet the machine does not offer, a stake
//       other than lines × bet, impossible bonus or scatter counts, free plays
//       that do not follow from the scatters, or a booster the player lacks;
//   StakeAboveBalance ("5");
//   WinRejected ("6"): no spin of the machine pays the win at that bet, line count and
//       booster (it is no sum of line pays), or the player's results with it
//       would lie beyond what the machine's odds let an honest player reach
//       with a chance of one in a billion (SpinOdds, ClaimEvidence).
class SpinJudge {
  public:
    struct Verdict {
        SpinResult result = SpinResult::Other;
        std::string reason;  // for the log
        long long spendCents = 0;
        long long winCents = 0;
        int boosterMultiple = 1;  // 1, 2, 3, 5 or 10
        int freePlays = 0;        // credited as ×2 boosters
        int bonusSymbols = 0;     // pick bonus trigger (0: none)
        std::string claimEvidence;  // the player's ClaimEvidence with this spin in it
    };

    // What a report says and what follows from it and the machine's tables
    // alone, with the first fault found (read), so that judging it against
    // the player's record is all that waits for the record: a server reads a
    // report before it has the record.
    struct Reading {
        // The first fault, by the stage at which judge reports it: before the
        // machine's lock, before the balance and boosters, before the evidence.
        enum class Stage { None, BeforeLock, BeforeBalance, BeforeEvidence };
        Stage faultAt = Stage::None;
        SpinResult fault = SpinResult::Other;
        const char* faultReason = "";
        const MachineRules* machine = nullptr;
        long long timesType = 0, freePlays = 0, bonusNum = 0;
        long long spendCents = 0, winCents = 0;
        int boosterMultiple = 1;
        std::vector<double> growth;  // of the claim's win, for each of the odds' tests
    };
    static Reading read(const FormBody& report, const MachineCatalog& catalog);
    static Verdict judge(const Reading& reading, const PlayerRecord& player);
    static Verdict judge(const FormBody& report, const MachineCatalog& catalog, const PlayerRecord& player) {
        return judge(read(report, catalog), player);
    }

    // The booster counter a "timesType" uses, and its multiplier (the booster
    // rows of slot/RuleTables.h; free plays follow freePlaysFor there too).
    static long long* boosterCounter(PlayerRecord& player, int timesType);
    static int boosterMultiple(int timesType);
};

}  // namespace slotserver
