#include <cstdint>

#include "slot-sim/FastReels.h"

#if defined(__x86_64__) && defined(__GNUC__)
#define SLOT_SIM_WIDE 1
#include <immintrin.h>
#endif

// fillWide(): the steps of FastReels::Lane for 32 windows at once, one in each
// 32-bit lane of two groups of AVX-512 registers. Each lane reads its own
// source at its own offset (a gather from the array of sources); a draw's
// symbol and thresholds are byte permutes of 128-entry tables held in
// registers, the four-draw search a bit shuffle of the symbols against the
// lane's set. Nothing branches on the draws except a search that four draws do
// not finish (about one position in fifty), which goes on four draws at a time
// in the lanes that need it and, past that, in ReelGenerator's own search.

bool FastReels::wideSupported() {
#if defined(SLOT_SIM_WIDE)
    static const bool yes = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
               __builtin_cpu_supports("avx512cd") && __builtin_cpu_supports("avx512vbmi") &&
               __builtin_cpu_supports("avx512vbmi2") && __builtin_cpu_supports("avx512bitalg");
    }();
    return yes;
#else
    return false;
#endif
}

int FastReels::searchOnWide(FastDraw& draw, const uint8_t* base, int32_t& start, int32_t taken, bool firstReel,
                            uint32_t excluded) const {
    draw.skip(static_cast<size_t>(taken));
    const int n = firstReel ? rules_.firstRowIcon(draw, excluded) : rules_.invalidOtherRowIcon(draw, excluded);
    start = static_cast<int32_t>(draw.ahead(FastDraw::kMaxReach) - base);
    return n;
}

void FastReels::fillWide(FastDraw* draws, ResultWindow* const* windows) const {
#if defined(SLOT_SIM_WIDE)
    if (wideSupported()) {
        fillWideLanes(draws, windows);
        return;
    }
#endif
    for (int k = 0; k < kWide; ++k) fill(draws[k], *windows[k]);
}

#if defined(SLOT_SIM_WIDE)
// Everything down to the matching pop is built for the instructions it needs
// (wideSupported() checks them before anything here runs).
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx512f,avx512bw,avx512dq,avx512vl,avx512cd,avx512vbmi,avx512vbmi2,avx512bitalg"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx512f,avx512bw,avx512dq,avx512vl,avx512cd,avx512vbmi,avx512vbmi2,avx512bitalg")
// GCC 12's AVX-512 intrinsics start some results from an "undefined" value it
// then reports as maybe uninitialized; the lanes are all written.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#endif
namespace {
// A table by draw (100 entries, zero past them) in two registers.
struct Table {
    __m512i low, high;
};
Table tableOf(const uint8_t* entries) {
    alignas(64) uint8_t padded[128] = {};
    for (int d = 0; d < 100; ++d) padded[d] = entries[d];
    return {_mm512_load_si512(padded), _mm512_load_si512(padded + 64)};
}
// table[b] for every byte b of `v`.
inline __m512i lookUp(const Table& table, __m512i v) { return _mm512_permutex2var_epi8(table.low, v, table.high); }

inline __m512i low8(__m512i v) { return _mm512_and_si512(v, _mm512_set1_epi32(0xFF)); }

// Draws 0-3 and 4-7 from each lane's offset, byte k of a lane being draw k.
struct Draws {
    __m512i first, next;
};
inline Draws fetch(const uint8_t* base, __m512i at) {
    const __m512i a = _mm512_i32gather_epi64(_mm512_castsi512_si256(at), base, 1);
    const __m512i b = _mm512_i32gather_epi64(_mm512_extracti64x4_epi64(at, 1), base, 1);
    const __m512i even = _mm512_set_epi32(30, 28, 26, 24, 22, 20, 18, 16, 14, 12, 10, 8, 6, 4, 2, 0);
    const __m512i odd = _mm512_add_epi32(even, _mm512_set1_epi32(1));
    return {_mm512_permutex2var_epi32(a, even, b), _mm512_permutex2var_epi32(a, odd, b)};
}

// The special-symbol attempt on draws 0 (the pick) and 1 (its acceptance).
struct Special {
    __m512i pick;
    __mmask16 picked;    // a special symbol was picked: the acceptance draw is taken
    __mmask16 accepted;  // and it stands
};
inline Special special(const Table& pick, const Table& accept, __m512i draws, __m512i chosen) {
    const __m512i symbol = low8(lookUp(pick, draws));
    const __m512i below = low8(lookUp(accept, draws));
    const __m512i second = low8(_mm512_srli_epi32(draws, 8));
    const __mmask16 fresh = _mm512_testn_epi32_mask(_mm512_srlv_epi32(chosen, symbol), _mm512_set1_epi32(1));
    const __mmask16 accepted = _mm512_mask_cmplt_epu32_mask(fresh, second, below);
    return {symbol, _mm512_test_epi32_mask(symbol, symbol), accepted};
}

// The search over four draws (bytes of each lane): the first whose symbol
// (`symbols`) is outside the lane's set `excluded`; search() takes them
// `shift` bits into a lane's eight.
struct Found {
    __m512i symbol;
    __m512i index;  // which of the four
    __mmask16 found;
};
inline Found searchFour(const Table& symbols, __m512i draws, __m512i excluded) {
    const __m512i four = lookUp(symbols, draws);
    // The bit shuffle reads 64-bit lanes: the odd 32-bit lane's set is their upper half.
    const __m512i upper = _mm512_set1_epi64(0x2020202000000000ll);
    const __mmask64 inside = _mm512_bitshuffle_epi64_mask(excluded, _mm512_add_epi8(four, upper));
    const __m512i outside = _mm512_movm_epi8(_knot_mask64(inside));
    const __m512i lowest = _mm512_and_si512(outside, _mm512_sub_epi32(_mm512_setzero_si512(), outside));
    const __m512i at = _mm512_sub_epi32(_mm512_set1_epi32(31), _mm512_lzcnt_epi32(lowest));  // 8 * index
    return {low8(_mm512_srlv_epi32(four, at)), _mm512_srli_epi32(at, 3), _mm512_test_epi32_mask(outside, outside)};
}

inline Found search(const Table& symbols, const Draws& draws, __m512i shift, __m512i excluded) {
    return searchFour(symbols, _mm512_shrdv_epi32(draws.first, draws.next, shift), excluded);
}

inline __m512i bitOf(__m512i n) { return _mm512_sllv_epi32(_mm512_set1_epi32(1), n); }
}  // namespace

void FastReels::fillWideLanes(FastDraw* draws, ResultWindow* const* windows) const {
    // kGroups groups of sixteen lanes step by step side by side: each step
    // waits on its gather, and the other group's step fills the wait.
    constexpr int kLanes = 16, kGroups = kWide / kLanes;
    const uint8_t* base = reinterpret_cast<const uint8_t*>(draws);
    alignas(64) int32_t start[kWide];
    for (int k = 0; k < kWide; ++k)
        start[k] = static_cast<int32_t>(draws[k].ahead(FastDraw::kMaxReach) - base);
    __m512i at[kGroups], starts[kGroups], chosen[kGroups], pool[kGroups];
    for (int g = 0; g < kGroups; ++g) {
        at[g] = starts[g] = _mm512_load_si512(start + kLanes * g);
        chosen[g] = _mm512_setzero_si512();
    }
    const Table first = tableOf(firstReel_), flat = tableOf(flat_), pick = tableOf(pick_);
    const __m512i one = _mm512_set1_epi32(1);
    alignas(64) int32_t cells[5][3][kWide];

    // Lanes of group `g` whose search four draws did not finish (all four in
    // `excluded`, from `from` on) go on four draws at a time while their draws
    // are in hand: `room` is how far past its start a lane may be after this
    // step and still have the rest of the window in hand. What that does not
    // finish (no symbol left to find, a search longer still) ReelGenerator's
    // search finishes from `from`, and the lane goes on from its fresh look-ahead.
    const auto finishSearches = [&](int g, __mmask16 lanes, __m512i from, __m512i excluded, const Table& symbols,
                                    uint32_t reachable, int32_t room, __m512i& symbol, __m512i& next,
                                    bool firstReel) {
        const __m512i open = _mm512_andnot_si512(excluded, _mm512_set1_epi32(static_cast<int>(reachable)));
        __mmask16 searching = _mm512_mask_test_epi32_mask(lanes, open, open);
        const __m512i limit = _mm512_add_epi32(starts[g], _mm512_set1_epi32(room));
        __m512i four = _mm512_add_epi32(from, _mm512_set1_epi32(4));
        for (int round = 0; round < 4 && searching; ++round) {
            const __m512i d = _mm512_mask_i32gather_epi32(_mm512_setzero_si512(), searching, four, base, 1);
            const Found f = searchFour(symbols, d, excluded);
            const __m512i after = _mm512_add_epi32(four, _mm512_add_epi32(f.index, one));
            const __mmask16 done = _mm512_mask_cmple_epi32_mask(f.found & searching, after, limit);
            symbol = _mm512_mask_mov_epi32(symbol, done, f.symbol);
            next = _mm512_mask_mov_epi32(next, done, after);
            lanes &= static_cast<__mmask16>(~done);
            searching &= static_cast<__mmask16>(~f.found);
            four = _mm512_add_epi32(four, _mm512_set1_epi32(4));
        }
        if (!lanes) return;
        alignas(64) int32_t offset[kLanes], set[kLanes], found[kLanes];
        _mm512_store_si512(offset, from);
        _mm512_store_si512(set, excluded);
        _mm512_store_si512(found, symbol);
        for (unsigned m = lanes; m; m &= m - 1) {
            const int k = __builtin_ctz(m), lane = kLanes * g + k;
            found[k] = searchOnWide(draws[lane], base, start[lane], offset[k] - start[lane], firstReel,
                                    static_cast<uint32_t>(set[k]));
            offset[k] = start[lane];
        }
        symbol = _mm512_load_si512(found);
        next = _mm512_mask_load_epi32(next, lanes, offset);
        starts[g] = _mm512_load_si512(start + kLanes * g);
    };
    // The most the window takes after `taken` draws without long searches, and the room that leaves.
    constexpr int kWindowDraws = 3 * 6 + 4 * (3 * 7 + 3);
    const auto roomAfter = [](int taken) {
        return static_cast<int32_t>(FastDraw::kMaxReach) - 8 - (kWindowDraws - taken);
    };

    // Reel 1: a special symbol, or a search of the first-reel table avoiding the rows above.
    {
        const Table accept = tableOf(acceptFor_[1]);
#pragma GCC unroll 3
        for (int row = 0; row < 3; ++row) {
#pragma GCC unroll 2
            for (int g = 0; g < kGroups; ++g) {
                const Draws d = fetch(base, at[g]);
                const Special s = special(pick, accept, d.first, chosen[g]);
                const __m512i before = _mm512_mask_add_epi32(one, s.picked, one, one);  // draws the attempt took
                const Found f = search(first, d, _mm512_slli_epi32(before, 3), chosen[g]);
                __m512i n = _mm512_mask_blend_epi32(s.accepted, f.symbol, s.pick);
                const __m512i afterAttempt = _mm512_add_epi32(at[g], before);
                __m512i next = _mm512_mask_add_epi32(afterAttempt, static_cast<__mmask16>(~s.accepted), afterAttempt,
                                                     _mm512_add_epi32(f.index, one));
                const __mmask16 unfinished = static_cast<__mmask16>(~s.accepted & ~f.found);
                if (__builtin_expect(unfinished != 0, 0))
                    finishSearches(g, unfinished, afterAttempt, chosen[g], first, firstMask_, roomAfter(6 * (row + 1)),
                                   n, next, true);
                at[g] = next;
                _mm512_store_si512(cells[0][row] + kLanes * g, n);
                chosen[g] = _mm512_or_si512(chosen[g], bitOf(n));
            }
        }
    }

    // Reels 2 to 5: per position a special symbol, the repeat of the reel
    // before, or a flat search avoiding the pool; then the three-way shuffle.
    alignas(64) int32_t orders[3][16];
    for (int key = 0; key < 16; ++key) {
        for (int row = 0; row < 3; ++row) orders[row][key] = ReelGenerator::kShuffleOrders[key][row];
    }
#pragma GCC unroll 4
    for (int reel = 2; reel <= 5; ++reel) {
        const Table accept = tableOf(acceptFor_[reel]);
        const __m512i repeatBelow = _mm512_set1_epi32(repeatBelow_[reel]);
        __m512i picked[kGroups][3];
        for (int g = 0; g < kGroups; ++g) {
            pool[g] = chosen[g];
            chosen[g] = _mm512_setzero_si512();
        }
#pragma GCC unroll 3
        for (int i = 0; i < 3; ++i) {
#pragma GCC unroll 2
            for (int g = 0; g < kGroups; ++g) {
                const Draws d = fetch(base, at[g]);
                const Special s = special(pick, accept, d.first, chosen[g]);
                const __m512i before = _mm512_mask_add_epi32(one, s.picked, one, one);
                // The repeat draw follows the attempt, the search the repeat draw.
                const __m512i repeatDraw = low8(_mm512_srlv_epi32(d.first, _mm512_slli_epi32(before, 3)));
                const __m512i previous = _mm512_load_si512(cells[reel - 2][i] + kLanes * g);
                const __mmask16 ordinary = _mm512_cmpgt_epu32_mask(_mm512_sub_epi32(previous, _mm512_set1_epi32(11)),
                                                                   _mm512_set1_epi32(2));
                const __mmask16 repeat = _mm512_mask_cmplt_epu32_mask(ordinary, repeatDraw, repeatBelow);
                const Found f = search(flat, d, _mm512_slli_epi32(_mm512_add_epi32(before, one), 3), pool[g]);
                __m512i n = _mm512_mask_blend_epi32(repeat, f.symbol, previous);
                n = _mm512_mask_blend_epi32(s.accepted, n, s.pick);
                // Taken: the attempt's draws, then (no special symbol) the repeat
                // draw, then (no repeat) the searched draws.
                const __m512i afterAttempt = _mm512_add_epi32(at[g], before);
                const __m512i afterRepeat = _mm512_add_epi32(afterAttempt, one);
                __m512i next = _mm512_mask_add_epi32(afterRepeat, static_cast<__mmask16>(~repeat), afterRepeat,
                                                     _mm512_add_epi32(f.index, one));
                next = _mm512_mask_blend_epi32(s.accepted, next, afterAttempt);
                const __mmask16 unfinished = static_cast<__mmask16>(~s.accepted & ~repeat & ~f.found);
                if (__builtin_expect(unfinished != 0, 0))
                    finishSearches(g, unfinished, afterRepeat, pool[g], flat, flatMask_,
                                   roomAfter(18 + 24 * (reel - 2) + 7 * (i + 1)), n, next, false);
                at[g] = next;
                picked[g][i] = n;
                const __m512i bit = bitOf(n);
                chosen[g] = _mm512_or_si512(chosen[g], bit);
                pool[g] = _mm512_or_si512(pool[g], bit);
            }
        }
        // Which of the three goes to each row depends only on how three draws compare.
#pragma GCC unroll 2
        for (int g = 0; g < kGroups; ++g) {
            const __m512i d = _mm512_i32gather_epi32(at[g], base, 1);
            const __m512i a = low8(d), b = low8(_mm512_srli_epi32(d, 8)), c = low8(_mm512_srli_epi32(d, 16));
            __m512i key = _mm512_maskz_mov_epi32(_mm512_cmpgt_epu32_mask(a, b), one);
            key = _mm512_mask_or_epi32(key, _mm512_cmplt_epu32_mask(a, b), key, _mm512_set1_epi32(2));
            key = _mm512_mask_or_epi32(key, _mm512_cmpgt_epu32_mask(a, c), key, _mm512_set1_epi32(4));
            key = _mm512_mask_or_epi32(key, _mm512_cmpgt_epu32_mask(b, c), key, _mm512_set1_epi32(8));
            at[g] = _mm512_add_epi32(at[g], _mm512_set1_epi32(3));
#pragma GCC unroll 3
            for (int row = 0; row < 3; ++row) {
                const __m512i from = _mm512_permutexvar_epi32(key, _mm512_load_si512(orders[row]));
                __m512i cell = _mm512_mask_blend_epi32(_mm512_cmpeq_epi32_mask(from, one), picked[g][0], picked[g][1]);
                cell = _mm512_mask_blend_epi32(_mm512_cmpeq_epi32_mask(from, _mm512_set1_epi32(2)), cell, picked[g][2]);
                _mm512_store_si512(cells[reel - 1][row] + kLanes * g, cell);
            }
        }
    }

    alignas(64) int32_t end[kWide];
    for (int g = 0; g < kGroups; ++g) _mm512_store_si512(end + kLanes * g, at[g]);
    for (int k = 0; k < kWide; ++k) {
        draws[k].skip(static_cast<size_t>(end[k] - start[k]));
        for (int reel = 0; reel < 5; ++reel) {
            for (int row = 0; row < 3; ++row) (*windows[k])[reel][row] = cells[reel][row][k];
        }
    }
}
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC diagnostic pop
#pragma GCC pop_options
#endif
#endif
