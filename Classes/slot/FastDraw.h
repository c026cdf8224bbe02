#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// FastDraw's relabelling of multiply-shift buckets (see FastDraw).
struct FastDrawRelabel {
    uint8_t to[100];
    constexpr FastDrawRelabel() : to() {
        for (int b = 0; b < 100; ++b) {
            const int q = b / 25, t = b % 25;
            to[b] = static_cast<uint8_t>(t == 24 ? 96 + q : 24 * q + t);
        }
    }

    // True when every draw d has as many 32-bit values behind it as u mod 100 = d has.
    constexpr bool keepsTheOdds() const {
        uint64_t count[100] = {};
        for (uint64_t b = 0; b < 100; ++b) {
            // (u * 100) >> 32 == b exactly for u in [ceil(b 2^32 / 100), ceil((b + 1) 2^32 / 100)).
            const uint64_t from = ((b << 32) + 99) / 100;
            const uint64_t until = (((b + 1) << 32) + 99) / 100;
            count[to[b]] += until - from;
        }
        for (uint64_t d = 0; d < 100; ++d) {
            const uint64_t modCount = (1ull << 32) / 100 + (d < (1ull << 32) % 100 ? 1 : 0);
            if (count[d] != modCount) return false;
        }
        return true;
    }
};
inline constexpr FastDrawRelabel kFastDrawRelabel{};
static_assert(kFastDrawRelabel.keepsTheOdds(), "the relabelled buckets must have u mod 100's distribution");

// The simulator's draw source. It hands out draws already reduced to
// u mod 100 (ReelGenerator uses them as they are), made a block at a time so
// that the rules can look ahead (see ahead()) and the generator's loop runs
// without a branch per draw.
//
// Each step of a 64-bit multiply-mix generator (a Weyl sequence through a
// 128-bit multiply, as in wyrand) gives two uniform 32-bit values u. A value
// becomes its hundredth by a multiply-shift, (u * 100) >> 32, instead of a
// division. That bucket is not u mod 100, but it has the same distribution once
// relabelled: of the 2^32 values of u, u mod 100 takes each of 0 ... 95 exactly
// 42949673 times and each of 96 ... 99 42949672 times, while the bucket of
// 25q + t (q = 0 ... 3, t = 0 ... 24) is short, 42949672 values, exactly when
// t = 24. the relabelling sends bucket 25q + t to 24q + t and the four short buckets
// to 96 + q; a static_assert checks the counts for all hundred. So a
// draw has precisely the chances arc4random() % 100 has, and every comparison
// the rules make on it keeps its odds.
//
// Streams of one seed are independent, which lets a run split into shards that
// any number of threads play in any order and still merge to the same figures.
class FastDraw {
  public:
    using ReducedDraws = void;
    // The most a caller may look ahead at once.
    static constexpr size_t kMaxAhead = 64;

    FastDraw(uint64_t seed, uint64_t stream) {
        uint64_t z = seed + 0x9E3779B97F4A7C15ull * (stream + 1);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        state_ = z ^ (z >> 31);
    }

    // The next draw, u mod 100.
    uint32_t operator()() {
        if (next_ == end_) refill();
        return block_[next_++];
    }

    // The next `count` (at most kMaxAhead) draws without taking them; skip()
    // takes them. Lets the rules decide how many draws a step uses without a
    // branch per draw.
    const uint8_t* ahead(size_t count) {
        if (end_ - next_ < count) refill();
        return block_ + next_;
    }
    void skip(size_t count) { next_ += count; }

  private:
    static constexpr size_t kBlock = 512;

    static uint8_t hundredth(uint32_t u) {
        return kFastDrawRelabel.to[(static_cast<uint64_t>(u) * 100u) >> 32];
    }

    // Moves the draws not yet taken to the front and appends whole generator
    // steps behind them, so the sequence of draws is the same whenever and
    // however often the block is refilled (one draw at a time or looking ahead).
    // Out of line: it runs once every few hundred draws, and inlined at every
    // draw site it would crowd the rules' loops.
    __attribute__((noinline)) void refill() {
        const size_t kept = end_ - next_;
        std::memmove(block_, block_ + next_, kept);
        uint64_t state = state_;
        size_t i = kept;
        for (; i + 2 <= kBlock; i += 2) {
            state += 0xA0761D6478BD642Full;
            const __uint128_t m = static_cast<__uint128_t>(state) * (state ^ 0xE7037ED1A0B428DBull);
            const uint64_t r = static_cast<uint64_t>(m >> 64) ^ static_cast<uint64_t>(m);
            block_[i] = hundredth(static_cast<uint32_t>(r));
            block_[i + 1] = hundredth(static_cast<uint32_t>(r >> 32));
        }
        state_ = state;
        next_ = 0;
        end_ = i;
    }

    uint64_t state_;
    size_t next_ = 0;
    size_t end_ = 0;  // block_[next_, end_) are the draws not yet taken
    uint8_t block_[kBlock];
};
