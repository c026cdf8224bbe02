#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class SlotMachineModel;

namespace slotserver {

// What one machine played at one line count can pay, computed from the
// machine's own rules (the tables the device plays, run by the game's own
// outcome generator and pay table):
//
// - which spin wins exist at all: a spin pays the sum of its paying lines'
//   multiples, each one of the multiples the pay table can pay on a line, so a
//   claimed multiple (win per bet, booster taken out) must be a sum of at most
//   as many such multiples as there are active paylines;
// - the odds of every win, for judging a player's running results: the
//   cumulant function K(θ) = log E[exp(θ X)] of the spin's multiple X at the
//   grid θ_j = 2^-j (j = 0 … kThetas − 1, per unit of bet), which tests the
//   sum of the wins; and the chance of a spin paying at least 0+, 1, 2, 5, 10,
//   20, 50 and 100 times its stake, which tests how often wins come (a streak
//   of wins each within reach stands out there long before in the sum).
//
// Both come from a calibration run of the simulator (a fixed seed, so every
// start judges alike) and are made conservative, so that an honest player's
// evidence (see ClaimEvidence) drifts down, never up:
// - each chance is raised by six of its standard errors and 21 / spins;
// - the mean is raised by six standard errors of the run;
// - wins above the largest the run saw get a mass of 21 / spins (a value
//   unseen in n spins has a chance below 21 / n with confidence 1 − 10^-9),
//   spread as the lines would pay if they were drawn independently (the
//   pay table's per-line odds, convolved over the paylines). A win the
//   independent lines make far rarer than one in a billion — every line at
//   its top pay at once — therefore gets no room, while one a little above the
//   run's largest keeps most of that mass.
class SpinOdds {
  public:
    static constexpr int kThetas = 18;
    static constexpr int kThresholds = 8;  // 0+, 1, 2, 5, 10, 20, 50, 100 stakes
    static constexpr int kWeights = 3;     // λ of the frequency tests: 0.3, 0.6, 0.9
    static constexpr int kTests = kThetas + kThresholds * kWeights;
    static double theta(int j);

    // Reads `folder`'s MapScore.plist and LinesRules.plist and `probabilityFile`,
    // plays `calibrationSpins` spins at `lines`. Null with `problem` set when the
    // tables cannot be played.
    static std::shared_ptr<const SpinOdds> compute(const std::string& folder, const std::string& probabilityFile,
                                                   int lines, uint64_t calibrationSpins, std::string& problem);
    // The machine's value model at `lines` (what the calibration plays); false
    // with `problem` set when the tables cannot be played.
    static bool loadModel(const std::string& folder, const std::string& probabilityFile, int lines,
                          SlotMachineModel& model, bool& wildLeads, std::string& problem);
    // The same, computed once per process for each (files, lines, spins).
    static std::shared_ptr<const SpinOdds> shared(const std::string& folder, const std::string& probabilityFile,
                                                  int lines, uint64_t calibrationSpins, std::string& problem);

    // True when some spin can pay `multiple` bets (within `tolerance` bets of it).
    bool canPay(double multiple, double tolerance) const;
    // log of the factor by which a spin paying `multiple` bets moves test j
    // (0 … kTests − 1): the sum tests first, then threshold by threshold the
    // frequency tests, each multiplied by 1 + λ (1{hit} / p − 1).
    double growth(int j, double multiple) const;
    // Upper bound on the chance of a spin paying at least threshold k.
    double thresholdChance(int k) const { return chance_[static_cast<size_t>(k)]; }

    int paylines() const { return paylines_; }
    double meanMultiple() const { return mean_; }
    double stddevMultiple() const { return stddev_; }
    double largestSeen() const { return largestSeen_; }
    double largestPossible() const { return largestPossible_; }
    uint64_t calibrationSpins() const { return spins_; }
    const std::vector<double>& lineMultiples() const { return lineMultiples_; }

  private:
    int paylines_ = 0;
    uint64_t spins_ = 0;
    double mean_ = 0, stddev_ = 0, largestSeen_ = 0, largestPossible_ = 0;
    std::vector<double> lineMultiples_;  // what one payline can pay, ascending
    // Sums of at most `paylines_` line multiples, in steps of unitHundredths_ hundredths of a bet.
    long long unitHundredths_ = 100;
    std::vector<uint64_t> reachable_;
    long long reachableBits_ = 0;
    std::array<double, kThetas> cumulant_{};
    std::array<double, kThresholds> chance_{};
    std::array<double, kThresholds> threshold_{};  // in bets; 0 means "more than nothing"
    std::array<std::array<double, kWeights>, kThresholds> hitGrowth_{};  // log(1 + λ (1/p − 1))
};

}  // namespace slotserver
