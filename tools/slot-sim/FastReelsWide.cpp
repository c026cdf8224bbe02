#include <cstdint>

#include "slot-sim/FastReels.h"

#if defined(__x86_64__) && defined(__GNUC__)
#define SLOT_SIM_WIDE 1
#include <immintrin.h>
#endif

// fillWide(): the steps of FastReels::Lane for sixteen windows at once, one in
// each 32-bit lane. Each lane reads its own source at its own offset (a gather
// from the array of sources); a draw's symbol and thresholds are byte permutes
// of 128-entry tables held in registers, the four-draw search a bit shuffle of
// the symbols against the lane's set. Nothing branches on the draws except a
// search that four draws do not finish (about one position in fifty), which
// that lane finishes with ReelGenerator's own search.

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

void FastReels::fillWide(FastDraw* draws, ResultWindow* windows) const {
#if defined(SLOT_SIM_WIDE)
    if (wideSupported()) {
        fillWideLanes(draws, windows);
        return;
    }
#endif
    for (int k = 0; k < kWide; ++k) fill(draws[k], windows[k]);
}

#if defined(SLOT_SIM_WIDE)
#pragma GCC push_options
#pragma GCC target("avx512f,avx512bw,avx512dq,avx512vl,avx512cd,avx512vbmi,avx512vbmi2,avx512bitalg")
// GCC 12's AVX-512 intrinsics start some results from an "undefined" value it
// then reports as maybe uninitialized; the lanes are all written.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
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

// The search over four draws starting `shift` bits into the lane's eight: the
// first whose symbol (`symbols`) is outside the lane's set `excluded`.
struct Found {
    __m512i symbol;
    __m512i index;  // which of the four
    __mmask16 found;
};
inline Found search(const Table& symbols, const Draws& draws, __m512i shift, __m512i excluded) {
    const __m512i four = lookUp(symbols, _mm512_shrdv_epi32(draws.first, draws.next, shift));
    // The bit shuffle reads 64-bit lanes: the odd 32-bit lane's set is their upper half.
    const __m512i upper = _mm512_set1_epi64(0x2020202000000000ll);
    const __mmask64 inside = _mm512_bitshuffle_epi64_mask(excluded, _mm512_add_epi8(four, upper));
    const __m512i outside = _mm512_movm_epi8(_knot_mask64(inside));
    const __m512i lowest = _mm512_and_si512(outside, _mm512_sub_epi32(_mm512_setzero_si512(), outside));
    const __m512i at = _mm512_sub_epi32(_mm512_set1_epi32(31), _mm512_lzcnt_epi32(lowest));  // 8 * index
    return {low8(_mm512_srlv_epi32(four, at)), _mm512_srli_epi32(at, 3), _mm512_test_epi32_mask(outside, outside)};
}

inline __m512i bitOf(__m512i n) { return _mm512_sllv_epi32(_mm512_set1_epi32(1), n); }
}  // namespace

void FastReels::fillWideLanes(FastDraw* draws, ResultWindow* windows) const {
    const uint8_t* base = reinterpret_cast<const uint8_t*>(draws);
    alignas(64) int32_t start[kWide];
    for (int k = 0; k < kWide; ++k)
        start[k] = static_cast<int32_t>(draws[k].ahead(FastDraw::kMaxReach) - base);
    __m512i at = _mm512_load_si512(start);

    const Table first = tableOf(firstReel_), flat = tableOf(flat_), pick = tableOf(pick_);
    const __m512i one = _mm512_set1_epi32(1);
    __m512i cells[5][3];
    __m512i chosen = _mm512_setzero_si512();

    // Lanes whose search four draws did not finish: ReelGenerator's search
    // finishes it from `from` (the draws before the search), and the lane
    // goes on from its fresh look-ahead.
    const auto finishSearches = [&](__mmask16 lanes, __m512i from, __m512i excluded, __m512i& symbol,
                                    __m512i& next, bool firstReel) {
        alignas(64) int32_t offset[kWide], set[kWide], found[kWide];
        _mm512_store_si512(offset, from);
        _mm512_store_si512(set, excluded);
        _mm512_store_si512(found, symbol);
        for (unsigned m = lanes; m; m &= m - 1) {
            const int k = __builtin_ctz(m);
            found[k] = searchOnWide(draws[k], base, start[k], offset[k] - start[k], firstReel,
                                    static_cast<uint32_t>(set[k]));
            offset[k] = start[k];
        }
        symbol = _mm512_load_si512(found);
        next = _mm512_mask_load_epi32(next, lanes, offset);
    };

    // Reel 1: a special symbol, or a search of the first-reel table avoiding the rows above.
    {
        const Table accept = tableOf(acceptFor_[1]);
#pragma GCC unroll 3
        for (int row = 0; row < 3; ++row) {
            const Draws d = fetch(base, at);
            const Special s = special(pick, accept, d.first, chosen);
            const __m512i before = _mm512_mask_add_epi32(one, s.picked, one, one);  // draws the attempt took
            const Found f = search(first, d, _mm512_slli_epi32(before, 3), chosen);
            __m512i n = _mm512_mask_blend_epi32(s.accepted, f.symbol, s.pick);
            const __m512i searched = _mm512_add_epi32(f.index, one);
            __m512i next = _mm512_mask_add_epi32(_mm512_add_epi32(at, before), static_cast<__mmask16>(~s.accepted),
                                                 _mm512_add_epi32(at, before), searched);
            const __mmask16 unfinished = static_cast<__mmask16>(~s.accepted & ~f.found);
            if (__builtin_expect(unfinished != 0, 0))
                finishSearches(unfinished, _mm512_add_epi32(at, before), chosen, n, next, true);
            at = next;
            cells[0][row] = n;
            chosen = _mm512_or_si512(chosen, bitOf(n));
        }
    }

    // Reels 2 to 5: per position a special symbol, the repeat of the reel
    // before, or a flat search avoiding the pool; then the three-way shuffle.
    alignas(64) int32_t orders[3][kWide];
    for (int key = 0; key < kWide; ++key) {
        for (int row = 0; row < 3; ++row) orders[row][key] = ReelGenerator::kShuffleOrders[key][row];
    }
#pragma GCC unroll 4
    for (int reel = 2; reel <= 5; ++reel) {
        const Table accept = tableOf(acceptFor_[reel]);
        const __m512i repeatBelow = _mm512_set1_epi32(repeatBelow_[reel]);
        __m512i pool = chosen;
        chosen = _mm512_setzero_si512();
        __m512i picked[3];
#pragma GCC unroll 3
        for (int i = 0; i < 3; ++i) {
            const Draws d = fetch(base, at);
            const Special s = special(pick, accept, d.first, chosen);
            const __m512i before = _mm512_mask_add_epi32(one, s.picked, one, one);
            // The repeat draw follows the attempt, the search the repeat draw.
            const __m512i repeatDraw = low8(_mm512_srlv_epi32(d.first, _mm512_slli_epi32(before, 3)));
            const __m512i previous = cells[reel - 2][i];
            const __mmask16 ordinary =
                _mm512_cmpgt_epu32_mask(_mm512_sub_epi32(previous, _mm512_set1_epi32(11)), _mm512_set1_epi32(2));
            const __mmask16 repeat = _mm512_mask_cmplt_epu32_mask(ordinary, repeatDraw, repeatBelow);
            const Found f = search(flat, d, _mm512_slli_epi32(_mm512_add_epi32(before, one), 3), pool);
            __m512i n = _mm512_mask_blend_epi32(repeat, f.symbol, previous);
            n = _mm512_mask_blend_epi32(s.accepted, n, s.pick);
            // Taken: the attempt's draws, then (no special symbol) the repeat
            // draw, then (no repeat) the searched draws.
            const __m512i afterRepeat = _mm512_add_epi32(_mm512_add_epi32(at, before), one);
            __m512i next = _mm512_mask_add_epi32(afterRepeat, static_cast<__mmask16>(~repeat), afterRepeat,
                                                 _mm512_add_epi32(f.index, one));
            next = _mm512_mask_blend_epi32(s.accepted, next, _mm512_add_epi32(at, before));
            const __mmask16 unfinished = static_cast<__mmask16>(~s.accepted & ~repeat & ~f.found);
            if (__builtin_expect(unfinished != 0, 0))
                finishSearches(unfinished, afterRepeat, pool, n, next, false);
            at = next;
            picked[i] = n;
            const __m512i bit = bitOf(n);
            chosen = _mm512_or_si512(chosen, bit);
            pool = _mm512_or_si512(pool, bit);
        }
        // Which of the three goes to each row depends only on how three draws compare.
        const __m512i d = _mm512_i32gather_epi32(at, base, 1);
        const __m512i a = low8(d), b = low8(_mm512_srli_epi32(d, 8)), c = low8(_mm512_srli_epi32(d, 16));
        __m512i key = _mm512_maskz_mov_epi32(_mm512_cmpgt_epu32_mask(a, b), one);
        key = _mm512_mask_or_epi32(key, _mm512_cmplt_epu32_mask(a, b), key, _mm512_set1_epi32(2));
        key = _mm512_mask_or_epi32(key, _mm512_cmpgt_epu32_mask(a, c), key, _mm512_set1_epi32(4));
        key = _mm512_mask_or_epi32(key, _mm512_cmpgt_epu32_mask(b, c), key, _mm512_set1_epi32(8));
        at = _mm512_add_epi32(at, _mm512_set1_epi32(3));
#pragma GCC unroll 3
        for (int row = 0; row < 3; ++row) {
            const __m512i from = _mm512_permutexvar_epi32(key, _mm512_load_si512(orders[row]));
            __m512i cell = _mm512_mask_blend_epi32(_mm512_cmpeq_epi32_mask(from, one), picked[0], picked[1]);
            cell = _mm512_mask_blend_epi32(_mm512_cmpeq_epi32_mask(from, _mm512_set1_epi32(2)), cell, picked[2]);
            cells[reel - 1][row] = cell;
        }
    }

    alignas(64) int32_t end[kWide];
    _mm512_store_si512(end, at);
    alignas(64) int32_t lanes[5][3][kWide];
    for (int reel = 0; reel < 5; ++reel) {
        for (int row = 0; row < 3; ++row) _mm512_store_si512(lanes[reel][row], cells[reel][row]);
    }
    for (int k = 0; k < kWide; ++k) {
        draws[k].skip(static_cast<size_t>(end[k] - start[k]));
        for (int reel = 0; reel < 5; ++reel) {
            for (int row = 0; row < 3; ++row) windows[k][reel][row] = lanes[reel][row][k];
        }
    }
}
#pragma GCC diagnostic pop
#pragma GCC pop_options
#endif
