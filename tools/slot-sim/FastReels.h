#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "slot-sim/FastDraw.h"
#include "slot/ReelGenerator.h"

// The simulator's way of making a result window: the game's outcome rules
// (ReelGenerator, which decides every threshold once per table) played on
// FastDraw's look-ahead, so that a draw costs a byte load instead of a call
// with its own refill test, and every step's thresholds are one look-up away.
// It takes exactly the draws ReelGenerator::fillResult() takes, in the same
// order, and makes the same window; tests/tools/slot-sim/ReplayEqualityTest.cpp holds
// the two together. A search that runs past what a step has in hand finishes
// in ReelGenerator's own step functions.
//
// A Lane is one window being made. Its steps (special symbol, repeat or avoid)
// decide without branching on the draws (which way they fall is a coin toss a
// branch predictor loses often): each works out every outcome and picks one,
// and only the rare long search branches. That leaves a chain of dependent
// loads, so fillPair() makes two windows a step at a time and the one fills the
// other's waits. Made alone, a window pays for the outcomes it does not take;
// made in pairs, that work fills the waits and is cheaper than the
// mispredictions it saves.
class FastReels {
  public:
    using ResultWindow = ReelGenerator::ResultWindow;

    FastReels() { configure(ReelGenerator()); }
    // Takes the rules' tables (a copy: the rules need not outlive this).
    void configure(const ReelGenerator& rules);
    const ReelGenerator& rules() const { return rules_; }

    void fill(FastDraw& draw, ResultWindow& window) const {
        Lane lane(*this, draw, window);
        lane.beginReel(1);
#pragma GCC unroll 3
        for (int row = 0; row < 3; ++row) lane.firstReelRow(row);
#pragma GCC unroll 4
        for (int reel = 2; reel <= 5; ++reel) {
            lane.beginReel(reel);
#pragma GCC unroll 3
            for (int i = 0; i < 3; ++i) lane.position(reel, i);
            lane.shuffle(reel);
        }
        lane.finish();
    }

    // Two result windows from two independent sources, as two fill() calls
    // would make them.
    void fillPair(FastDraw& drawA, ResultWindow& windowA, FastDraw& drawB, ResultWindow& windowB) const {
        Lane a(*this, drawA, windowA);
        Lane b(*this, drawB, windowB);
        a.beginReel(1);
        b.beginReel(1);
        // Unrolled, every reel's thresholds and every cell are at fixed offsets.
#pragma GCC unroll 3
        for (int row = 0; row < 3; ++row) {
            a.firstReelRow(row);
            b.firstReelRow(row);
        }
#pragma GCC unroll 4
        for (int reel = 2; reel <= 5; ++reel) {
            a.beginReel(reel);
            b.beginReel(reel);
#pragma GCC unroll 3
            for (int i = 0; i < 3; ++i) {
                a.position(reel, i);
                b.position(reel, i);
            }
            a.shuffle(reel);
            b.shuffle(reel);
        }
        a.finish();
        b.finish();
    }

    // kWide result windows at once, one in each 32-bit lane of two groups of
    // AVX-512 registers: `draws` are kWide sources side by side in one array,
    // and *windows[k] is what fill(draws[k], *windows[k]) would make, with
    // the same draws taken. Fast only where wideAvailable(); see FastReelsWide.cpp.
    static constexpr int kWide = 32;
    void fillWide(FastDraw* draws, ResultWindow* const* windows) const;
    // True when this machine has the instructions fillWide() uses, unless a
    // test turned the wide path off to hold the paths to each other.
    static bool wideAvailable() { return wideAllowed() && wideSupported(); }
    static void allowWide(bool allowed) { wideAllowed() = allowed; }

  private:
    static bool wideSupported();
    void fillWideLanes(FastDraw* draws, ResultWindow* const* windows) const;
    static bool& wideAllowed() {
        static bool allowed = true;
        return allowed;
    }
    // A search of the wide path that four draws did not finish, for lane
    // `draw`: it has taken `taken` draws since `start` (an offset from `base`);
    // ReelGenerator's own search takes it from there, and `start` becomes the
    // lane's fresh look-ahead.
    int searchOnWide(FastDraw& draw, const uint8_t* base, int32_t& start, int32_t taken, bool firstReel,
                     uint32_t excluded) const;

    class Lane {
      public:
        Lane(const FastReels& reels, FastDraw& draw, ResultWindow& window)
            : reels_(reels), draw_(draw), window_(window) {
            draw.mapSymbols(reels.mapTag_, reels.firstReel_, reels.flat_, reels.pick_);
            at_ = draw.mappedAhead(FastDraw::kMaxAhead);
        }
        // Hands back the draws taken.
        void finish() { draw_.skip(static_cast<size_t>(i_)); }

        // Before reel `reel`'s first position.
        void beginReel(int reel) {
            if (kLimit - i_ < kReel - kFixed) sync();
            // The pool starts as reel - 1's symbols, which are the ones chosen for it.
            if (reel >= 2) poolLanes_ = static_cast<uint64_t>(chosenMask_) * kEveryLane;
            chosenMask_ = 0;
        }

        // Row `row` of reel 1.
        void firstReelRow(int row) {
            const int special = this->special(1);
            const uint32_t mask = chosenMask_;
            // The search over the next four draws at once (see lanes()), worked
            // out whether or not the special symbol came; a search that needs
            // more goes on one draw at a time.
            const uint64_t outside = lanes(at_.firstBit + i_) & ~(static_cast<uint64_t>(mask) * kEveryLane);
            int n;
            if (outside | static_cast<unsigned>(special)) {
                // at = 16 k + n: draw k of the four found n; the special symbol
                // stands in as k = -1, taking no search draw.
                int at = __builtin_ctzll(outside | 1ull << 63);
                at = choose(static_cast<unsigned>(special), special - 16, at);
                n = at & 15;
                i_ += 1 + (at >> 4);
            } else if (!(reels_.firstMask_ & ~mask)) {
                n = ReelGenerator::fallbackFor(mask);
            } else {
                n = search(reels_.firstReel_, mask,
                           [&](int made) { return reels_.rules_.firstRowIcon(draw_, mask, made); });
            }
            window_[0][row] = n;
            chosenMask_ |= ReelGenerator::bit(n);
        }

        // Position i of reel `reel` (2 ... 5), before the shuffle.
        void position(int reel, int i) {
            const int special = this->special(reel);
            const int p = window_[reel - 2][i];
            // The special symbol, the repeat draw and the avoiding search over the
            // four draws after it, all worked out; the outcome picks one without a
            // branch (which way the draws fall is a coin toss a branch predictor
            // loses). A flat symbol outside the pool somewhere in the four means
            // one is reachable, so the reachability test waits for the rare
            // search that finds none.
            const unsigned repeat =
                (at_.draws[i_] < reels_.repeatBelow_[reel]) & (static_cast<unsigned>(p - 11) > 2u);
            const uint64_t outside = lanes(at_.flatBit + i_ + 1) & ~poolLanes_;
            int n;
            if (outside | repeat | static_cast<unsigned>(special)) {
                // at = 16 k + n: draw k of the four found n (all four in the pool
                // only beside a repeat or a special symbol, which replace it). The
                // repeat stands in as k = -1 (it takes only its own draw), the
                // special symbol as k = -2 (no draw after its own); at >> 4 is k
                // for those too, as the shift rounds down.
                int at = __builtin_ctzll(outside | 1ull << 63);
                at = choose(repeat, p - 16, at);
                at = choose(static_cast<unsigned>(special), special - 32, at);
                n = at & 15;
                i_ += 2 + (at >> 4);
            } else {
                const uint32_t pool = static_cast<uint32_t>(poolLanes_) & 0xFFFFu;
                ++i_;
                if (!(reels_.flatMask_ & ~pool)) {
                    n = ReelGenerator::fallbackFor(pool);
                } else {
                    n = search(reels_.flat_, pool,
                               [&](int made) { return reels_.rules_.invalidOtherRowIcon(draw_, pool, made); });
                }
            }
            chosen_[i] = n;
            chosenMask_ |= ReelGenerator::bit(n);
            poolLanes_ |= kEveryLane << n;
        }

        void shuffle(int reel) {
            const unsigned pa = at_.draws[i_], pb = at_.draws[i_ + 1], pc = at_.draws[i_ + 2];
            i_ += 3;
            const unsigned key = (pa > pb) | (pa < pb) << 1 | (pa > pc) << 2 | (pb > pc) << 3;
            const uint8_t* order = ReelGenerator::kShuffleOrders[key];
            int* column = window_[reel - 1].data();
            column[0] = chosen_[order[0]];
            column[1] = chosen_[order[1]];
            column[2] = chosen_[order[2]];
        }

      private:
        // Outside its searches a position reads at most 7 draws (pick, acceptance,
        // repeat and four to search) and a reel 24 (three positions and the
        // shuffle). Each reel starts with kReel draws in hand and searches stop
        // kFixed short of the end, so those reads never need a test; a search
        // that reaches that point finishes in ReelGenerator's step functions,
        // and a fresh look-ahead is taken behind it.
        static constexpr std::ptrdiff_t kFixed = 24;
        static constexpr std::ptrdiff_t kReel = 48;
        static constexpr std::ptrdiff_t kLimit = static_cast<std::ptrdiff_t>(FastDraw::kMaxAhead) - kFixed;
        static_assert(FastDraw::kMaxAhead >= kReel, "a reel needs its draws in hand");

        void sync() {
            draw_.skip(static_cast<size_t>(i_));
            at_ = draw_.mappedAhead(FastDraw::kMaxAhead);
            i_ = 0;
        }

        // The rare search that goes on one draw at a time: the first of
        // `symbols` (a table by draw) outside `mask`. Past what the step has in
        // hand it finishes with `plain(draws already made)`, ReelGenerator's
        // own search.
        template <class PlainSearch>
        int search(const uint8_t* symbols, uint32_t mask, PlainSearch plain) {
            const std::ptrdiff_t from = i_;
            for (;;) {
                if (i_ >= kLimit) {
                    const int made = static_cast<int>(i_ - from);
                    sync();
                    const int n = plain(made);
                    sync();
                    return n;
                }
                const int n = symbols[at_.draws[i_++]];
                if (!((mask >> n) & 1u)) return n;
            }
        }

        // The special-symbol attempt: the symbol, or 0. The acceptance draw is
        // read whether or not a symbol was picked and counted only if one was,
        // so the pick (about one position in five) costs no branch.
        int special(int reel) {
            const unsigned pick = at_.pick[i_];
            // Looked up by the draw, the threshold does not wait for the pick.
            const unsigned accepted =
                (at_.draws[i_ + 1] < reels_.acceptFor_[reel][at_.draws[i_]]) & ~(chosenMask_ >> pick);
            i_ += 1 + (pick != 0);
            return static_cast<int>(pick & (0u - (accepted & 1u)));  // a select, not a branch
        }

        // The symbols of four draws from `at` in the 16-bit lanes of a word:
        // lane k holds bit n for draw k's symbol n (the source maps every draw
        // to its bit as it makes them), so AND-ing with a set of symbols in
        // every lane and taking the lowest bit left does a four-draw search in
        // a few instructions, without a branch per draw.
        static uint64_t lanes(const uint16_t* at) {
            uint64_t word;
            std::memcpy(&word, at, sizeof word);
            return word;
        }
        static constexpr uint64_t kEveryLane = 0x0001000100010001ull;

        // when != 0 ? a : b without a branch: the draws make these conditions
        // coin tosses, and as ?: the compiler makes them branches.
        static int choose(unsigned when, int a, int b) {
#if defined(__x86_64__) && defined(__GNUC__)
            __asm__("testl %1, %1\n\tcmovnel %2, %0" : "+r"(b) : "r"(when), "r"(a) : "cc");
            return b;
#else
            return b ^ ((a ^ b) & -static_cast<int>(when != 0));
#endif
        }

        const FastReels& reels_;
        FastDraw& draw_;
        ResultWindow& window_;
        FastDraw::Mapped at_;
        std::ptrdiff_t i_ = 0;     // draws taken since at_
        uint32_t chosenMask_ = 0;  // reel 1: the symbols so far; later reels: those chosen for this reel
        uint64_t poolLanes_ = 0;   // the pool (previous reel and this one's choices) in every lane
        int chosen_[3] = {};
    };

    ReelGenerator rules_;
    // The rules' tables by draw (u mod 100), as ReelGenerator answers them.
    uint8_t firstReel_[100];
    uint8_t flat_[100];
    uint8_t pick_[100];
    // [reel][draw]: ReelGenerator::acceptedBelow() for the pick of the draw, so
    // the threshold does not wait for the pick.
    uint8_t acceptFor_[6][100];
    uint8_t repeatBelow_[6];
    uint32_t firstMask_ = 0;
    uint32_t flatMask_ = 0;
    // Names these tables for FastDraw::mapSymbols: a new one at every
    // configure(), copied with the tables.
    uint64_t mapTag_ = 0;
};
