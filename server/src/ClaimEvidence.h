#pragma once
#include <map>
#include <string>
#include <vector>

namespace slotserver {

// A player's running results on each machine (and the wheel), held against
// the machine's odds. The outcome is drawn on the device, so the server only
// ever sees claims; it keeps, per machine, a set of test martingales: numbers
// that an honest player's claims leave, on average, where they are (each claim
// multiplies test j by exp(θ_j x − K(θ_j)), whose expectation under the
// machine's odds is at most one). Their mean starts at one, and the chance
// that it ever reaches 10^9 for an honest player is below 10^-9 however long
// and however the player plays (Ville's inequality); a claim that would take
// it there is refused, and a refused claim changes nothing.
//
// Each test is kept as its logarithm. Stored in the players row as bytes
// (machine 0 is the wheel); bytes that cannot be read start afresh rather
// than refusing.
class ClaimEvidence {
  public:
    struct Record {
        long long spins = 0, stakeCents = 0, winCents = 0;
        std::vector<double> logTests;
    };
    static constexpr int wheel = 0;
    // log(10^9): refused when the tests' mean would reach 10^9.
    static constexpr double refuseAtLog = 20.723265836946411;

    explicit ClaimEvidence(const std::string& bytes = std::string());
    std::string bytes() const;

    // The record of `machine`, its tests started at one when it had none.
    Record& record(int machine, size_t tests);
    // log of the tests' mean after multiplying test j by exp(growth[j]).
    static double logMeanAfter(const Record& record, const std::vector<double>& growth);
    // Whether that mean would reach 10^9. The mean is never above its largest
    // test, so while every test stays below 10^9 (an honest player's always
    // do) no exponential is taken.
    static bool wouldRefuse(const Record& record, const std::vector<double>& growth);
    static void apply(Record& record, const std::vector<double>& growth);

  private:
    std::map<int, Record> records_;
};

}  // namespace slotserver
