#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "slot/IconNumber.h"
#include "slot/ProbabilityData.h"

// The outcome rules of a machine's probability table on plain values, as the
// game plays them (Probability, drawing from arc4random). The simulator plays
// the same tables through its own fast path (tools/slot-sim), which must make
// the windows these steps make from the same draws.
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

    // u mod 100 of the next draw.
    template <class Draw>
    static uint32_t nextIndex(Draw& draw) {
        return draw() % 100u;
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
        uint32_t mask = 0;
        for (int row = 0; row < 3; ++row) {
            int n = specifyIconNumber(draw, mask, 1);
            if (!n) n = firstRowIcon(draw, mask);
            window[0][row] = n;
            mask |= bit(n);
        }
        for (int reel = 2; reel <= 5; ++reel) validIconWithRow(draw, window, reel);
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
    bool restricted_[14];
    uint32_t firstMask_ = 0;
    uint32_t flatMask_ = 0;
};
