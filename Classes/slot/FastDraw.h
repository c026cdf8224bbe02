#pragma once

#include <cstdint>

// The simulator's draw source: a 64-bit multiply-mix generator (a Weyl
// sequence through a 128-bit multiply, as in wyrand) whose every step gives
// two uniform 32-bit draws, so u mod 100 has the distribution it has for
// arc4random. Streams of one seed are independent, which lets a run split into
// shards that any number of threads play in any order and still merge to the
// same figures.
class FastDraw {
  public:
    FastDraw(uint64_t seed, uint64_t stream) {
        uint64_t z = seed + 0x9E3779B97F4A7C15ull * (stream + 1);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        state_ = z ^ (z >> 31);
    }

    uint32_t operator()() {
        if (spare_ >> 32) {
            const uint32_t u = static_cast<uint32_t>(spare_);
            spare_ = 0;
            return u;
        }
        state_ += 0xA0761D6478BD642Full;
        const __uint128_t m = static_cast<__uint128_t>(state_) * (state_ ^ 0xE7037ED1A0B428DBull);
        const uint64_t r = static_cast<uint64_t>(m >> 64) ^ static_cast<uint64_t>(m);
        spare_ = (r >> 32) | (1ull << 32);
        return static_cast<uint32_t>(r);
    }

  private:
    uint64_t state_;
    // The step's second draw with bit 32 set while it waits; 64-bit so that the
    // compiler need not assume the caller's int stores change it.
    uint64_t spare_ = 0;
};
