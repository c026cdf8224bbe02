#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
// On x86-64 the refill also has an AVX2 form, chosen at run time, so the build
// still runs on any x86-64 machine; both forms make the same draws.
#if defined(__x86_64__) && defined(__GNUC__)
#define SLOT_FASTDRAW_AVX2 1
#include <immintrin.h>
#endif

// The simulator's draw source. It hands out draws already reduced to
// u mod 100, made a block at a time so that the window maker (FastReels) can
// look ahead (see ahead()), eight at a time in vector lanes
// (SSE2, or sixteen with AVX2 or a whole chunk of 32 with AVX-512 where the
// machine has it; elsewhere the same arithmetic one draw at a time gives the
// same draws).
//
// The odds. A draw is made from a uniform 32-bit value u by a multiply-shift,
// (u * 100) >> 32, instead of a division. That bucket is not u mod 100, but it
// has the same distribution once relabelled: of the 2^32 values of u,
// u mod 100 takes each of 0 ... 95 exactly 42949673 times and each of
// 96 ... 99 42949672 times, while bucket 25q + t (q = 0 ... 3, t = 0 ... 24)
// is short, 42949672 values, exactly when t = 24. relabel() sends bucket
// 25q + t to 24q + t and the four short buckets to 96 + q; the static_assert
// below counts all hundred. So a draw has precisely the chances
// arc4random() % 100 has, and every comparison the rules make keeps its odds.
//
// The bits. u is two independent uniform 16-bit halves, so the bucket is
// worked out in 16-bit lanes: with hi * 100 = A * 2^16 + a (A, a < 2^16) and
// b = (lo * 100) >> 16, the bucket is A plus the carry out of a + b. Both
// halves come from a 64-bit multiply-mix generator (a Weyl sequence through a
// 128-bit multiply, as in wyrand): a chunk of 32 draws takes 16 steps, his from
// the first eight and los from the last eight. Blocks are refilled in whole
// chunks, so the sequence of draws does not depend on when the block is
// refilled or how far a caller looks ahead.
//
// Streams of one seed are independent, which lets a run split into shards that
// any number of threads play in any order and still merge to the same figures.
class FastDraw {
  public:
    // The look-ahead FastReels' lanes work with.
    static constexpr size_t kMaxAhead = 64;
    // The most ahead() may be asked for at once (a whole window and room for
    // long searches, for the window maker in vector lanes).
    static constexpr size_t kMaxReach = 192;

    FastDraw(uint64_t seed, uint64_t stream) {
        uint64_t z = seed + 0x9E3779B97F4A7C15ull * (stream + 1);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        state_ = z ^ (z >> 31);
    }

    // Streams first ... first + N - 1 of `seed` side by side in one array, as
    // FastReels::fillWide() reads them.
    template <size_t N>
    static std::array<FastDraw, N> streams(uint64_t seed, uint64_t first) {
        return streamsOf(seed, first, std::make_index_sequence<N>());
    }

    // The next draw, u mod 100.
    uint32_t operator()() {
        if (next_ == end_) refill();
        return block_[next_++];
    }

    // The next `count` (at most kMaxReach) draws without taking them; skip()
    // takes them. Lets the rules decide how many draws a step uses without a
    // branch per draw.
    const uint8_t* ahead(size_t count) {
        if (end_ - next_ < count) refill();
        return block_ + next_;
    }
    void skip(size_t count) { next_ += count; }

    // What the rules look up for every draw, worked out for a whole block at
    // a time (vector lanes where the machine has them) instead of at each
    // step: for draw d, `pick[d]` and bit 1 << first[d] and 1 << flat[d].
    // Tables of 100 entries; `tag` (not 0) names the set: the same tag must
    // always come with the same tables, and mapping it again costs a compare.
    void mapSymbols(uint64_t tag, const uint8_t* first, const uint8_t* flat, const uint8_t* pick) {
        if (tag == mapTag_) return;
        mapTag_ = tag;
        std::memset(tables_, 0, sizeof tables_);
        std::memcpy(tables_[0], first, 100);
        std::memcpy(tables_[1], flat, 100);
        std::memcpy(tables_[2], pick, 100);
        mapRange(0, end_);
    }
    // The draws from ahead() on (at most kMaxAhead), with their mapped values (mapSymbols()).
    struct Mapped {
        const uint8_t* draws;
        const uint8_t* pick;
        const uint16_t* firstBit;
        const uint16_t* flatBit;
    };
    Mapped mappedAhead(size_t count) {
        if (end_ - next_ < count) refill();
        return {block_ + next_, pick_ + next_, firstBit_ + next_, flatBit_ + next_};
    }

    // The draw for bucket (u * 100) >> 32 (see above).
    static constexpr unsigned relabel(unsigned bucket) {
        const unsigned q = (bucket * 2622u) >> 16;  // bucket / 25 for buckets below 100
        const unsigned t = bucket - 25u * q;
        return t == 24u ? 96u + q : bucket - q;
    }

    // True when every draw d has as many 32-bit values behind it as u mod 100 = d has.
    static constexpr bool relabelKeepsTheOdds() {
        uint64_t count[100] = {};
        for (uint64_t b = 0; b < 100; ++b) {
            if (relabel(static_cast<unsigned>(b)) != (b % 25 == 24 ? 96 + b / 25 : 24 * (b / 25) + b % 25))
                return false;
            // (u * 100) >> 32 == b exactly for u in [ceil(b 2^32 / 100), ceil((b + 1) 2^32 / 100)).
            const uint64_t from = ((b << 32) + 99) / 100;
            const uint64_t until = (((b + 1) << 32) + 99) / 100;
            count[relabel(static_cast<unsigned>(b))] += until - from;
        }
        for (uint64_t d = 0; d < 100; ++d) {
            const uint64_t modCount = (1ull << 32) / 100 + (d < (1ull << 32) % 100 ? 1 : 0);
            if (count[d] != modCount) return false;
        }
        return true;
    }

    // The draw for u = hi * 2^16 + lo, as a chunk computes it.
    static uint8_t drawFor(uint16_t hi, uint16_t lo) {
        const uint32_t wide = static_cast<uint32_t>(hi) * 100u;
        const uint16_t high = static_cast<uint16_t>(wide >> 16);
        const uint16_t low = static_cast<uint16_t>(wide);
        const uint16_t fraction = static_cast<uint16_t>((static_cast<uint32_t>(lo) * 100u) >> 16);
        const uint16_t sum = static_cast<uint16_t>(low + fraction);
        const uint16_t bucket = static_cast<uint16_t>(high + (sum < fraction ? 1 : 0));
        const uint16_t q = static_cast<uint16_t>((static_cast<uint32_t>(bucket) * 2622u) >> 16);
        const uint16_t t = static_cast<uint16_t>(bucket - 25u * q);
        return static_cast<uint8_t>(t == 24u ? 96u + q : bucket - q);
    }

    // The refill forms, narrowest first. All make the same draws; the widest
    // the machine has is used unless a test narrows the choice to hold the
    // forms to each other.
    enum class Refill { Baseline, Avx2, Avx512 };
    static Refill refillInUse() {
#if defined(SLOT_FASTDRAW_AVX2)
        const Refill widest = widestRefill();
        if (widest >= Refill::Avx512 && hasAvx512()) return Refill::Avx512;
        if (widest >= Refill::Avx2 && hasAvx2()) return Refill::Avx2;
#endif
        return Refill::Baseline;
    }
    static void setWidestRefill(Refill widest) { widestRefill() = widest; }
    static const char* nameOf(Refill form) {
        return form == Refill::Avx512 ? "AVX-512" : form == Refill::Avx2 ? "AVX2" : "baseline";
    }

  private:
    template <size_t... K>
    static std::array<FastDraw, sizeof...(K)> streamsOf(uint64_t seed, uint64_t first, std::index_sequence<K...>) {
        return {FastDraw(seed, first + K)...};
    }

    static Refill& widestRefill() {
        static Refill widest = Refill::Avx512;
        return widest;
    }

    static constexpr size_t kBlock = 512;
    static constexpr size_t kChunk = 32;  // 16 steps; a multiple of 16 (the vector loop stores 16 at a time)

    // Out of line: it runs once every few hundred draws, and inlined at every
    // draw site it would crowd the rules' loops.
    __attribute__((noinline)) void refill() {
        const size_t kept = end_ - next_;
        std::memmove(block_, block_ + next_, kept);
        const size_t chunks = (kBlock - kept) / kChunk;
        uint64_t state = state_;
#if defined(SLOT_FASTDRAW_AVX2)
        const Refill form = refillInUse();
        if (form == Refill::Avx512) {
            makeChunksAvx512(state, block_ + kept, chunks);
        } else if (form == Refill::Avx2) {
            makeChunksAvx2(state, block_ + kept, chunks);
        } else
#endif
        {
            for (size_t c = 0; c < chunks; ++c) makeChunk(state, block_ + kept + c * kChunk);
        }
        const size_t i = kept + chunks * kChunk;
        state_ = state;
        if (mapTag_) {
            std::memmove(pick_, pick_ + next_, kept);
            std::memmove(firstBit_, firstBit_ + next_, kept * sizeof *firstBit_);
            std::memmove(flatBit_, flatBit_ + next_, kept * sizeof *flatBit_);
            mapRange(kept, i);
        }
        next_ = 0;
        end_ = i;
    }

    void mapRange(size_t from, size_t until) {
        if (!mapTag_) return;
#if defined(SLOT_FASTDRAW_AVX2)
        if (refillInUse() == Refill::Avx512 && hasVbmi()) {
            mapRangeVbmi(from, until);
            return;
        }
#endif
        for (size_t k = from; k < until; ++k) {
            const uint8_t d = block_[k];
            pick_[k] = tables_[2][d];
            firstBit_[k] = static_cast<uint16_t>(1u << tables_[0][d]);
            flatBit_[k] = static_cast<uint16_t>(1u << tables_[1][d]);
        }
    }

    static constexpr uint64_t kWeyl = 0xA0761D6478BD642Full;
    static uint64_t mix(uint64_t state) {
        const __uint128_t m = static_cast<__uint128_t>(state) * (state ^ 0xE7037ED1A0B428DBull);
        return static_cast<uint64_t>(m >> 64) ^ static_cast<uint64_t>(m);
    }
    static uint64_t step(uint64_t& state) {
        state += kWeyl;
        return mix(state);
    }

    // A chunk's 16 steps read as 64 16-bit halves in memory order (on the
    // little-endian hosts we run on, half 4k + j is bits 16j ... 16j + 15 of
    // step k): draw j takes hi = half j and lo = half 32 + j.
    // `state` is a local copy: the byte stores could otherwise alias state_.
    static void makeChunk(uint64_t& state, uint8_t* out) {
        constexpr size_t kGroups = kChunk / 8;
#if defined(__SSE2__)
        // drawFor() eight lanes at a time. The lanes are built from the steps in
        // registers: a 16-byte load of two 8-byte stores would stall.
        __m128i his[kGroups];
        for (__m128i& hi : his) {
            const uint64_t h0 = step(state), h1 = step(state);
            hi = _mm_set_epi64x(static_cast<long long>(h1), static_cast<long long>(h0));
        }
        const __m128i k100 = _mm_set1_epi16(100), k2622 = _mm_set1_epi16(2622), k25 = _mm_set1_epi16(25);
        const __m128i k24 = _mm_set1_epi16(24), k96 = _mm_set1_epi16(96), one = _mm_set1_epi16(1);
        const __m128i zero = _mm_setzero_si128();
        __m128i draws[2];
        for (size_t g = 0; g < kGroups; ++g) {
            const uint64_t l0 = step(state), l1 = step(state);
            const __m128i lo = _mm_set_epi64x(static_cast<long long>(l1), static_cast<long long>(l0));
            const __m128i high = _mm_mulhi_epu16(his[g], k100);
            const __m128i fraction = _mm_mulhi_epu16(lo, k100);
            const __m128i sum = _mm_add_epi16(_mm_mullo_epi16(his[g], k100), fraction);
            // All ones where the sum did not wrap (fraction <= sum), so bucket = high + 1 - 1.
            const __m128i noCarry = _mm_cmpeq_epi16(_mm_subs_epu16(fraction, sum), zero);
            const __m128i bucket = _mm_add_epi16(_mm_add_epi16(high, one), noCarry);
            const __m128i q = _mm_mulhi_epu16(bucket, k2622);
            const __m128i t = _mm_sub_epi16(bucket, _mm_mullo_epi16(q, k25));
            const __m128i shortBucket = _mm_cmpeq_epi16(t, k24);
            const __m128i plain = _mm_sub_epi16(bucket, q);
            const __m128i moved = _mm_sub_epi16(_mm_add_epi16(k96, q), plain);
            draws[g & 1] = _mm_add_epi16(plain, _mm_and_si128(shortBucket, moved));
            if (g & 1)
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8 * (g - 1)),
                                 _mm_packus_epi16(draws[0], draws[1]));
        }
#else
        uint64_t steps[2 * kGroups * 2];
        for (uint64_t& r : steps) r = step(state);
        uint16_t halves[2 * kChunk];
        std::memcpy(halves, steps, sizeof halves);
        for (size_t j = 0; j < kChunk; ++j) out[j] = drawFor(halves[j], halves[kChunk + j]);
#endif
    }

#if defined(SLOT_FASTDRAW_AVX2)
    static bool hasAvx2() {
        static const bool yes = [] {
            __builtin_cpu_init();
            return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi2");
        }();
        return yes;
    }

    // makeChunk() sixteen lanes at a time: draws 0 ... 15 from steps 0 ... 3
    // (his) and 8 ... 11 (los), draws 16 ... 31 from steps 4 ... 7 and 12 ... 15.
    __attribute__((target("avx2,bmi2"))) static void makeChunksAvx2(uint64_t& state, uint8_t* out,
                                                                    size_t chunks) {
        const __m256i k100 = _mm256_set1_epi16(100), k2622 = _mm256_set1_epi16(2622);
        const __m256i k25 = _mm256_set1_epi16(25), k24 = _mm256_set1_epi16(24);
        const __m256i k96 = _mm256_set1_epi16(96), one = _mm256_set1_epi16(1);
        const __m256i zero = _mm256_setzero_si256();
        uint64_t next = state;  // a local: the byte stores could otherwise alias `state`
        for (size_t c = 0; c < chunks; ++c, out += kChunk) {
            // Step k of the chunk mixes state + (k + 1) * the Weyl increment, so
            // each group's steps are made where they are used, in registers.
            const uint64_t base = next;
            next += 16 * kWeyl;
            __m256i draws[2];
            for (int g = 0; g < 2; ++g) {
                const auto at = [base](int k) { return static_cast<long long>(mix(base + (k + 1) * kWeyl)); };
                const __m256i hi = _mm256_set_epi64x(at(4 * g + 3), at(4 * g + 2), at(4 * g + 1), at(4 * g));
                const __m256i lo =
                    _mm256_set_epi64x(at(4 * g + 11), at(4 * g + 10), at(4 * g + 9), at(4 * g + 8));
                const __m256i high = _mm256_mulhi_epu16(hi, k100);
                const __m256i fraction = _mm256_mulhi_epu16(lo, k100);
                const __m256i sum = _mm256_add_epi16(_mm256_mullo_epi16(hi, k100), fraction);
                const __m256i noCarry = _mm256_cmpeq_epi16(_mm256_subs_epu16(fraction, sum), zero);
                const __m256i bucket = _mm256_add_epi16(_mm256_add_epi16(high, one), noCarry);
                const __m256i q = _mm256_mulhi_epu16(bucket, k2622);
                const __m256i t = _mm256_sub_epi16(bucket, _mm256_mullo_epi16(q, k25));
                const __m256i shortBucket = _mm256_cmpeq_epi16(t, k24);
                const __m256i plain = _mm256_sub_epi16(bucket, q);
                const __m256i moved = _mm256_sub_epi16(_mm256_add_epi16(k96, q), plain);
                draws[g] = _mm256_add_epi16(plain, _mm256_and_si256(shortBucket, moved));
            }
            // The pack works within 128-bit halves: quarters come out as draws
            // 0-7, 16-23, 8-15, 24-31.
            const __m256i packed = _mm256_packus_epi16(draws[0], draws[1]);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_permute4x64_epi64(packed, 0xD8));
        }
        state = next;
    }

    static bool hasAvx512() {
        static const bool yes = [] {
            __builtin_cpu_init();
            return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                   __builtin_cpu_supports("avx512dq");
        }();
        return yes;
    }

// GCC 12's AVX-512 intrinsics start some results from an "undefined" value it
// then reports as maybe uninitialized; the lanes are all written.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
    // mix() of eight states at once. The 128-bit product from four 32 x 32-bit
    // ones: with s = a1 2^32 + a0 and t = b1 2^32 + b0, a0 b1 plus the high
    // half of a0 b0 cannot overflow, nor can a1 b0 plus that sum's low half;
    // the two sums' high halves carry into a1 b1.
    __attribute__((target("avx512f,avx512bw,avx512dq"))) static __m512i mix8(__m512i s) {
        const __m512i t = _mm512_xor_si512(s, _mm512_set1_epi64(static_cast<long long>(0xE7037ED1A0B428DBull)));
        const __m512i sHigh = _mm512_srli_epi64(s, 32), tHigh = _mm512_srli_epi64(t, 32);
        const __m512i p00 = _mm512_mul_epu32(s, t);
        const __m512i p01 = _mm512_mul_epu32(s, tHigh);
        const __m512i p10 = _mm512_mul_epu32(sHigh, t);
        const __m512i p11 = _mm512_mul_epu32(sHigh, tHigh);
        const __m512i cross = _mm512_add_epi64(p01, _mm512_srli_epi64(p00, 32));
        const __m512i cross2 = _mm512_add_epi64(p10, _mm512_and_si512(cross, _mm512_set1_epi64(0xFFFFFFFFll)));
        const __m512i high = _mm512_add_epi64(_mm512_add_epi64(p11, _mm512_srli_epi64(cross, 32)),
                                              _mm512_srli_epi64(cross2, 32));
        // The low half: cross2's low 32 bits over a0 b0's low 32 bits.
        const __m512i low = _mm512_mask_blend_epi32(0x5555, _mm512_slli_epi64(cross2, 32), p00);
        return _mm512_xor_si512(high, low);
    }

    // makeChunk() for a whole chunk in two registers: steps 0 ... 7 are the
    // his and steps 8 ... 15 the los, so 16-bit lane j of each is draw j's half.
    __attribute__((target("avx512f,avx512bw,avx512dq"))) static void makeChunksAvx512(uint64_t& state,
                                                                                     uint8_t* out,
                                                                                     size_t chunks) {
        const __m512i k100 = _mm512_set1_epi16(100), k2622 = _mm512_set1_epi16(2622);
        const __m512i k25 = _mm512_set1_epi16(25), k24 = _mm512_set1_epi16(24);
        const __m512i k96 = _mm512_set1_epi16(96), one = _mm512_set1_epi16(1);
        const auto weyl = [](long long k) { return static_cast<long long>(k * kWeyl); };
        const __m512i first = _mm512_set_epi64(weyl(8), weyl(7), weyl(6), weyl(5), weyl(4), weyl(3), weyl(2), weyl(1));
        const __m512i second =
            _mm512_set_epi64(weyl(16), weyl(15), weyl(14), weyl(13), weyl(12), weyl(11), weyl(10), weyl(9));
        uint64_t next = state;
        for (size_t c = 0; c < chunks; ++c, out += kChunk) {
            const __m512i base = _mm512_set1_epi64(static_cast<long long>(next));
            next += 16 * kWeyl;
            const __m512i hi = mix8(_mm512_add_epi64(base, first));
            const __m512i lo = mix8(_mm512_add_epi64(base, second));
            const __m512i high = _mm512_mulhi_epu16(hi, k100);
            const __m512i fraction = _mm512_mulhi_epu16(lo, k100);
            const __m512i sum = _mm512_add_epi16(_mm512_mullo_epi16(hi, k100), fraction);
            // Where the sum wrapped (fraction > sum) the bucket is high + 1.
            const __mmask32 carry = _mm512_cmpgt_epu16_mask(fraction, sum);
            const __m512i bucket = _mm512_mask_add_epi16(high, carry, high, one);
            const __m512i q = _mm512_mulhi_epu16(bucket, k2622);
            const __m512i t = _mm512_sub_epi16(bucket, _mm512_mullo_epi16(q, k25));
            const __mmask32 shortBucket = _mm512_cmpeq_epi16_mask(t, k24);
            const __m512i draws =
                _mm512_mask_add_epi16(_mm512_sub_epi16(bucket, q), shortBucket, k96, q);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm512_cvtepi16_epi8(draws));
        }
        state = next;
    }
    static bool hasVbmi() {
        static const bool yes = [] {
            __builtin_cpu_init();
            return __builtin_cpu_supports("avx512vbmi") != 0;
        }();
        return yes;
    }

    // mapRange() 64 draws at a time: a byte permute over two registers looks
    // a draw up in a 128-entry table.
    __attribute__((target("avx512f,avx512bw,avx512vbmi"))) void mapRangeVbmi(size_t from, size_t until) {
        const __m512i ones = _mm512_set1_epi16(1);
        __m512i low[3], high[3];
        for (int t = 0; t < 3; ++t) {
            low[t] = _mm512_load_si512(tables_[t]);
            high[t] = _mm512_load_si512(tables_[t] + 64);
        }
        for (size_t k = from; k < until; k += 64) {
            const __m512i d = _mm512_loadu_si512(block_ + k);
            _mm512_storeu_si512(pick_ + k, _mm512_permutex2var_epi8(low[2], d, high[2]));
            const __m512i first = _mm512_permutex2var_epi8(low[0], d, high[0]);
            const __m512i flat = _mm512_permutex2var_epi8(low[1], d, high[1]);
            for (int half = 0; half < 2; ++half) {
                const __m256i f = half ? _mm512_extracti64x4_epi64(first, 1) : _mm512_castsi512_si256(first);
                const __m256i g = half ? _mm512_extracti64x4_epi64(flat, 1) : _mm512_castsi512_si256(flat);
                _mm512_storeu_si512(firstBit_ + k + 32 * half, _mm512_sllv_epi16(ones, _mm512_cvtepu8_epi16(f)));
                _mm512_storeu_si512(flatBit_ + k + 32 * half, _mm512_sllv_epi16(ones, _mm512_cvtepu8_epi16(g)));
            }
        }
    }
#pragma GCC diagnostic pop
#endif

    uint64_t state_;
    size_t next_ = 0;
    size_t end_ = 0;  // block_[next_, end_) are the draws not yet taken
    // Past the end, room for the last vector store of a mapping and for
    // unaligned reads of a few entries beyond the look-ahead.
    static constexpr size_t kPad = 64;
    uint8_t block_[kBlock + kPad] = {};
    uint64_t mapTag_ = 0;
    alignas(64) uint8_t tables_[3][128] = {};  // first, flat, pick; zero past entry 99
    uint8_t pick_[kBlock + kPad] = {};
    uint16_t firstBit_[kBlock + kPad] = {};
    uint16_t flatBit_[kBlock + kPad] = {};
};

static_assert(FastDraw::relabelKeepsTheOdds(), "the relabelled buckets must have u mod 100's distribution");
