#pragma once

#include <array>
#include <cstdint>

#include "slot-sim/SlotMachineModel.h"

// The base game's figures worked out from the probability table and the rules
// instead of played: every draw has 100 equally likely values, and reel k of a
// result window depends only on reel k - 1, so the window is a chain over its
// columns (an ordered column of three symbols). compute() builds each reel's
// column-to-column probabilities from the same tables ReelGenerator plays
// (special pick and acceptance, repeat, the search for a symbol outside the
// pool, whose chances are the flat pick's restricted to the symbols it may
// still take, and the three-draw shuffle) and carries the chain forward:
//   - per payline, the scan of PayTable::evaluateLine along the chain, for the
//     line return and the expected paying lines per symbol and run;
//   - the scatter count, for the free-play trigger (three or more);
//   - the rows holding bonus symbols, for the bonus trigger of either rule;
//   - for the hit rate, the set of lines still undecided, memoised on the
//     column and that set (a spin is a hit once one line must pay).
// Sums are in double precision. Two things are left out on purpose: a search
// gives up after ReelGenerator::kMaxAttempts draws, which no table that
// passes reportProblems() reaches with a chance above 1e-300; and the free
// plays and bonus games themselves are not played (their trigger rates are
// exact, what they pay is not part of the line return).
class RtpExact {
  public:
    struct Result {
        double rtp = 0;      // line return on the total bet
        double hitRate = 0;  // spins with at least one paying line
        double freePlayRate = 0;
        double bonusRate = 0;
        std::array<double, 16> freePlays{};                // trigger chance by scatter count
        std::array<double, 16> bonuses{};                  // trigger chance by bonus-symbol count
        std::array<std::array<double, 6>, 14> lineWins{};  // paying lines per spin, [symbol][run]
        std::array<double, 6> wildWins{};                  // paying as the wild candidate, [leading wilds]
        double paidLines = 0;                              // paying lines per spin
        size_t columns = 0;                                // distinct ordered columns any reel can show
        double seconds = 0;
        // False when a payline leaves the left-to-right order (cell k on reel
        // k), which the chain cannot follow; nothing else is then filled in.
        bool supported = true;
    };

    static Result compute(const SlotMachineModel& model);
};
