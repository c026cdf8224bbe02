#pragma once

#include <cstdint>

// The simulator's draw source. A 64-bit multiply-mix generator (a Weyl
// sequence through a 128-bit multiply, as in wyrand) gives two uniform 32-bit
// values a step. The rules use only u mod 100 of a draw, so the reduction is
// done here, a block at a time, and each draw is handed out as that index
// (0 ... 99), which is what u mod 100 of it gives back too. Streams of one
// seed are independent, which lets a run split into shards that any number of
// threads play in any order and still merge to the same figures.
class FastDraw {
  public:
    using ReducedDraws = void;
    static constexpr int kBlock = 64;

    FastDraw(uint64_t seed, uint64_t stream) {
        uint64_t z = seed + 0x9E3779B97F4A7C15ull * (stream + 1);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        state_ = z ^ (z >> 31);
    }

    uint32_t operator()() {
        if (position_ == kBlock) refill();
        return block_[position_++];
    }

  private:
    void refill() {
        for (int i = 0; i < kBlock; i += 2) {
            state_ += 0xA0761D6478BD642Full;
            const __uint128_t m = static_cast<__uint128_t>(state_) * (state_ ^ 0xE7037ED1A0B428DBull);
            const uint64_t r = static_cast<uint64_t>(m >> 64) ^ static_cast<uint64_t>(m);
            block_[i] = static_cast<uint8_t>(static_cast<uint32_t>(r) % 100u);
            block_[i + 1] = static_cast<uint8_t>(static_cast<uint32_t>(r >> 32) % 100u);
        }
        position_ = 0;
    }

    uint64_t state_;
    uint8_t block_[kBlock];
    int position_ = kBlock;
};
