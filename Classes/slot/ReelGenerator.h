#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <utility>

#include "slot/IconNumber.h"
#include "slot/ProbabilityData.h"

// The outcome rules of a machine's probability table on plain values: the one
// implementation that both the game (Probability, drawing from arc4random) and
// the simulator (drawing from FastDraw) run.
//
// Every decision takes a fresh draw r = (u mod 100 + 1) / 100 in single
// precision, so r takes only the hundred values 0.01 ... 1.00. configure()
// evaluates every comparison the rules make (single or double precision, as
// the game has always compared) once for each of the hundred values and keeps
// the outcome in tables indexed by u mod 100; a spin then costs table look-ups.
// The three-way shuffle compares draws with each other, and r grows strictly
// with u mod 100, so it compares the indices.
//
// Searches for a symbol not yet used end once a table leaves none reachable:
// configure() knows which symbols each pick can return, a search whose every
// reachable symbol is already excluded takes the lowest ordinary symbol not
// excluded at once, and any search gives up after kMaxAttempts draws the same
// way. With a valid table (every reachable symbol has at least one draw in a
// hundred) neither changes a single outcome; a table that needs them is
// reported by reportProblems().
class ReelGenerator {
    template <class Draw, class = void>
    struct IsReduced : std::false_type {};
    template <class Draw>
    struct IsReduced<Draw, std::void_t<typename Draw::ReducedDraws>> : std::true_type {};
    template <class Draw, class = void>
    struct LooksAhead : std::false_type {};
    template <class Draw>
    struct LooksAhead<Draw, std::void_t<decltype(std::declval<Draw&>().ahead(size_t()))>> : std::true_type {};

  public:
    using ResultWindow = std::array<std::array<int, 3>, 5>;  // [reel][row], row 0 at the top
    using FillerWindow = std::array<std::array<int, 4>, 5>;
    static constexpr int kMaxAttempts = 10000;

    ReelGenerator();
    // `restricted[n]` for n = 11 ... 13: the special symbol may not land on reels 1 and 5.
    void configure(const ProbabilityData& table, const bool restricted[14]);
    // Logs (and hands to a TableProblems collector) what makes this table unable
    // to keep its promises: too few reachable symbols for reel 1 or the filler.
    void reportProblems(const std::string& file) const;

    // u mod 100 of the next draw. A source whose draws are already reduced
    // (it declares `using ReducedDraws = void;`, as FastDraw does) is used as it is.
    template <class Draw>
    static uint32_t nextIndex(Draw& draw) {
        if constexpr (IsReduced<Draw>::value) {
            return draw();
        } else {
            return draw() % 100u;
        }
    }

    static float drawValue(uint32_t u) { return static_cast<float>(u % 100u + 1u) / 100.0f; }
    static bool isSpecial(int n) { return n > 10 && n <= 13; }
    static uint32_t bit(int n) { return 1u << n; }

    int firstReelSymbolAt(int index) const { return firstReel_[index]; }
    int flatSymbolAt(int index) const { return flat_[index]; }
    uint32_t firstReelReachable() const { return firstMask_; }
    uint32_t flatReachable() const { return flatMask_; }
    // The special symbol draw `index` picks (0: none).
    int pickAt(int index) const { return pick_[index]; }
    // Acceptance draws (u mod 100) below this accept picked symbol `symbol` on
    // reel `reel`: 0 for an ordinary symbol and for one barred from the reel.
    int acceptedBelow(int symbol, int reel) const {
        const bool barred = (reel == 1 || reel == 5) && restricted_[symbol];
        return isSpecial(symbol) && reel >= 1 && reel <= 5 && !barred ? acceptBelow_[symbol][reel] : 0;
    }
    // Repeat draws below this repeat reel - 1's symbol on reel `reel` (2 ... 5).
    int repeatedBelow(int reel) const { return reel >= 2 && reel <= 5 ? repeatBelow_[reel] : 0; }
    static int fallbackFor(uint32_t mask) { return fallback(mask); }

    // Reel 1's ordinary symbol, different from those in `columnMask`.
    template <class Draw>
    int firstRowIcon(Draw& draw, uint32_t columnMask, int attemptsMade = 0) const {
        if (!(firstMask_ & ~columnMask)) return fallback(columnMask);
        for (int attempt = attemptsMade; attempt < kMaxAttempts; ++attempt) {
            const int n = firstReel_[nextIndex(draw)];
            if (!(columnMask & bit(n))) return n;
        }
        return fallback(columnMask);
    }

    template <class Draw>
    int averageIcon(Draw& draw) const {
        return flat_[nextIndex(draw)];
    }

    // A flat symbol outside `setMask`.
    template <class Draw>
    int invalidOtherRowIcon(Draw& draw, uint32_t setMask, int attemptsMade = 0) const {
        if (!(flatMask_ & ~setMask)) return fallback(setMask);
        for (int attempt = attemptsMade; attempt < kMaxAttempts; ++attempt) {
            const int n = flat_[nextIndex(draw)];
            if (!(setMask & bit(n))) return n;
        }
        return fallback(setMask);
    }

    // The per-reel acceptance draw of a picked special symbol.
    template <class Draw>
    bool isHaveSpecialInRow(Draw& draw, int symbol, int reel) const {
        const uint32_t index = nextIndex(draw);
        return isSpecial(symbol) && reel >= 1 && reel <= 5 && index < acceptBelow_[symbol][reel];
    }

    // A special symbol for reel `reel`, or 0.
    template <class Draw>
    int specifyIconNumber(Draw& draw, uint32_t chosenMask, int reel) const {
        const int pick = pick_[nextIndex(draw)];
        if (!pick) return 0;
        if (!isHaveSpecialInRow(draw, pick, reel)) return 0;
        if (chosenMask & bit(pick)) return 0;
        if ((reel == 1 || reel == 5) && restricted_[pick]) return 0;
        return pick;
    }

    // Position i of reel `reel` repeats reel - 1's symbol there, or avoids the pool.
    template <class Draw>
    int validOtherRowIcon(Draw& draw, const int* previous, int i, int reel, uint32_t poolMask) const {
        const uint32_t index = nextIndex(draw);
        const int p = previous[i];
        if (!isSpecial(p) && index < repeatBelow_[reel]) return p;
        return invalidOtherRowIcon(draw, poolMask);
    }

    template <class Draw>
    static void randomOrder(Draw& draw, int a, int b, int c, int* out) {
        const uint32_t pa = nextIndex(draw);
        const uint32_t pb = nextIndex(draw);
        const uint32_t pc = nextIndex(draw);
        // The order depends only on how the three draws compare; a table of the
        // sixteen comparison outcomes keeps the hot path free of branches.
        const unsigned key = (pa > pb) | (pa < pb) << 1 | (pa > pc) << 2 | (pb > pc) << 3;
        const uint8_t* order = kShuffleOrders[key];
        const int chosen[3] = {a, b, c};
        out[0] = chosen[order[0]];
        out[1] = chosen[order[1]];
        out[2] = chosen[order[2]];
    }

    // The three-way shuffle's rule: which of A, B, C (0, 1, 2) goes to rows 0, 1, 2.
    static void shuffleOrderFor(bool aAboveB, bool aBelowB, bool aAboveC, bool bAboveC, uint8_t* order) {
        static const uint8_t ABC[3] = {0, 1, 2}, ACB[3] = {0, 2, 1}, CAB[3] = {2, 0, 1}, BAC[3] = {1, 0, 2},
                             BCA[3] = {1, 2, 0}, CBA[3] = {2, 1, 0};
        const uint8_t* pick = CBA;  // equal first draws
        if (aAboveB) {
            pick = aAboveC ? (bAboveC ? ABC : ACB) : CAB;
        } else if (aBelowB) {
            pick = bAboveC ? (aAboveC ? BAC : BCA) : CBA;
        }
        for (int i = 0; i < 3; ++i) order[i] = pick[i];
    }

    // shuffleOrderFor() for every key of randomOrder(); a test holds the two together.
    static constexpr uint8_t kShuffleOrders[16][3] = {
        {2, 1, 0}, {2, 0, 1}, {2, 1, 0}, {2, 0, 1}, {2, 1, 0}, {0, 2, 1}, {2, 1, 0}, {0, 2, 1},
        {2, 1, 0}, {2, 0, 1}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}, {0, 1, 2}, {1, 0, 2}, {0, 1, 2}};

    // Reel `reel` (2 ... 5) of a result window from reel - 1.
    template <class Draw>
    void validIconWithRow(Draw& draw, ResultWindow& window, int reel) const {
        const int* previous = window[reel - 2].data();
        uint32_t chosenMask = 0;
        uint32_t poolMask = bit(previous[0]) | bit(previous[1]) | bit(previous[2]);
        int chosen[3];
        for (int i = 0; i < 3; ++i) {
            int n = specifyIconNumber(draw, chosenMask, reel);
            if (!n) n = validOtherRowIcon(draw, previous, i, reel, poolMask | chosenMask);
            chosen[i] = n;
            chosenMask |= bit(n);
            poolMask |= bit(n);
        }
        randomOrder(draw, chosen[0], chosen[1], chosen[2], window[reel - 1].data());
    }

    template <class Draw>
    void fillResult(Draw& draw, ResultWindow& window) const {
        if constexpr (LooksAhead<Draw>::value) {
            fillResultAhead(draw, window);
            return;
        }
        uint32_t mask = 0;
        for (int row = 0; row < 3; ++row) {
            int n = specifyIconNumber(draw, mask, 1);
            if (!n) n = firstRowIcon(draw, mask);
            window[0][row] = n;
            mask |= bit(n);
        }
        for (int reel = 2; reel <= 5; ++reel) validIconWithRow(draw, window, reel);
    }

    // Two result windows from two independent sources, as two fillResult()
    // calls would make them; made together for a source that looks ahead.
    template <class Draw>
    void fillResults(Draw& drawA, ResultWindow& windowA, Draw& drawB, ResultWindow& windowB) const {
        if constexpr (LooksAhead<Draw>::value) {
            fillResultsAhead(drawA, windowA, drawB, windowB);
        } else {
            fillResult(drawA, windowA);
            fillResult(drawB, windowB);
        }
    }

    // Reel `reel` (2 ... 5) of a filler window from reel - 1.
    template <class Draw>
    void invalidIconWithRow(Draw& draw, FillerWindow& window, int reel) const {
        uint32_t pool = 0;
        for (int n : window[reel - 2]) pool |= bit(n);
        for (int i = 0; i < 4; ++i) {
            const int n = invalidOtherRowIcon(draw, pool);
            window[reel - 1][i] = n;
            pool |= bit(n);
        }
    }

    template <class Draw>
    void fillFiller(Draw& draw, FillerWindow& window) const {
        uint32_t mask = 0;
        for (int i = 0; i < 4; ++i) {
            const int n = firstRowIcon(draw, mask);
            window[0][i] = n;
            mask |= bit(n);
        }
        for (int reel = 2; reel <= 5; ++reel) invalidIconWithRow(draw, window, reel);
    }

  private:
    // fillResult() for a source that hands out reduced draws a block at a time
    // (FastDraw): the same steps as above on a pointer into the source's
    // look-ahead, so that a draw costs a byte load instead of a call with its
    // own refill test, and every step's thresholds are one look-up away. It
    // takes exactly the draws the steps above take, in the same order;
    // tests/slot/ReplayEqualityTest.cpp holds the two together. A search that
    // runs past what a step has in hand finishes in the step functions above.
    //
    // A Lane is one window being made. Its steps (special symbol, repeat or
    // avoid) decide without branching on the draws (which way they fall is a
    // coin toss a branch predictor loses often): each works out every outcome
    // and picks one, and only the rare long search branches. That leaves a
    // chain of dependent loads, so fillResultsAhead() makes two windows a step
    // at a time and the one fills the other's waits. Made alone, a window pays
    // for the outcomes it does not take; made in pairs, that work fills the
    // waits and is cheaper than the mispredictions it saves.
    template <class Draw>
    class Lane {
      public:
        Lane(const ReelGenerator& rules, Draw& draw, ResultWindow& window)
            : rules_(rules), draw_(draw), window_(window) {
            draw.mapSymbols(rules.mapTag_, rules.firstReel_, rules.flat_, rules.pick_);
            at_ = draw.mappedAhead(Draw::kMaxAhead);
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
            } else if (!(rules_.firstMask_ & ~mask)) {
                n = fallback(mask);
            } else {
                const std::ptrdiff_t from = i_;
                for (;;) {
                    if (i_ >= kLimit) {
                        const int made = static_cast<int>(i_ - from);
                        sync();
                        n = rules_.firstRowIcon(draw_, mask, made);
                        sync();
                        break;
                    }
                    n = rules_.firstReel_[at_.draws[i_++]];
                    if (!((mask >> n) & 1u)) break;
                }
            }
            window_[0][row] = n;
            chosenMask_ |= bit(n);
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
                (at_.draws[i_] < rules_.repeatBelow_[reel]) & (static_cast<unsigned>(p - 11) > 2u);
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
                if (!(rules_.flatMask_ & ~pool)) {
                    n = fallback(pool);
                } else {
                    const std::ptrdiff_t from = i_;
                    for (;;) {
                        if (i_ >= kLimit) {
                            const int made = static_cast<int>(i_ - from);
                            sync();
                            n = rules_.invalidOtherRowIcon(draw_, pool, made);
                            sync();
                            break;
                        }
                        n = rules_.flat_[at_.draws[i_++]];
                        if (!((pool >> n) & 1u)) break;
                    }
                }
            }
            chosen_[i] = n;
            chosenMask_ |= bit(n);
            poolLanes_ |= kEveryLane << n;
        }

        void shuffle(int reel) {
            const unsigned pa = at_.draws[i_], pb = at_.draws[i_ + 1], pc = at_.draws[i_ + 2];
            i_ += 3;
            const unsigned key = (pa > pb) | (pa < pb) << 1 | (pa > pc) << 2 | (pb > pc) << 3;
            const uint8_t* order = kShuffleOrders[key];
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
        // that reaches that point finishes in the step functions above, which
        // leave a fresh look-ahead behind.
        static constexpr std::ptrdiff_t kFixed = 24;
        static constexpr std::ptrdiff_t kReel = 48;
        static constexpr std::ptrdiff_t kLimit = static_cast<std::ptrdiff_t>(Draw::kMaxAhead) - kFixed;
        static_assert(Draw::kMaxAhead >= kReel, "a reel needs its draws in hand");

        void sync() {
            draw_.skip(static_cast<size_t>(i_));
            at_ = draw_.mappedAhead(Draw::kMaxAhead);
            i_ = 0;
        }

        // The special-symbol attempt: the symbol, or 0. The acceptance draw is
        // read whether or not a symbol was picked and counted only if one was,
        // so the pick (about one position in five) costs no branch.
        int special(int reel) {
            const unsigned pick = at_.pick[i_];
            // Looked up by the draw, the threshold does not wait for the pick.
            const unsigned accepted =
                (at_.draws[i_ + 1] < rules_.acceptFor_[reel][at_.draws[i_]]) & ~(chosenMask_ >> pick);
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

        const ReelGenerator& rules_;
        Draw& draw_;
        ResultWindow& window_;
        typename Draw::Mapped at_;
        std::ptrdiff_t i_ = 0;     // draws taken since at_
        uint32_t chosenMask_ = 0;  // reel 1: the symbols so far; later reels: those chosen for this reel
        uint64_t poolLanes_ = 0;   // the pool (previous reel and this one's choices) in every lane
        int chosen_[3] = {};
    };

    template <class Draw>
    void fillResultAhead(Draw& draw, ResultWindow& window) const {
        Lane<Draw> lane(*this, draw, window);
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

    template <class Draw>
    void fillResultsAhead(Draw& drawA, ResultWindow& windowA, Draw& drawB, ResultWindow& windowB) const {
        Lane<Draw> a(*this, drawA, windowA);
        Lane<Draw> b(*this, drawB, windowB);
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

    // The lowest ordinary symbol outside `mask` (a set never holds all ten).
    static int fallback(uint32_t mask) {
        for (int n = 1; n <= 10; ++n) {
            if (!(mask & bit(n))) return n;
        }
        return 1;
    }

    uint8_t firstReel_[100];
    uint8_t flat_[100];
    uint8_t pick_[100];
    uint8_t acceptBelow_[14][6];  // 0 for symbols that are not special
    uint8_t repeatBelow_[6];
    // [reel][index]: acceptBelow_ for the pick of draw `index`, 0 for no pick and for a
    // restricted symbol on reels 1 and 5.
    uint8_t acceptFor_[6][100];
    bool restricted_[14];
    uint32_t firstMask_ = 0;
    uint32_t flatMask_ = 0;
    // Names these tables for a source that maps its draws (FastDraw::mapSymbols);
    // a new one at every configure(), copied with the tables.
    uint64_t mapTag_ = 0;
};
