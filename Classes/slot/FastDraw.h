#pragma once

#include <cstdint>

// The simulator's draw source: xoshiro128++ (32-bit outputs, uniform like
// arc4random, so u mod 100 has the same distribution), seeded through
// SplitMix64 from a seed and a stream number. Streams of one seed are
// independent, which lets a run split into shards that any number of threads
// can play in any order and still merge to the same figures.
class FastDraw {
  public:
    FastDraw(uint64_t seed, uint64_t stream) {
        uint64_t x = seed ^ (stream * 0xD1B54A32D192ED03ull) ^ 0x9E3779B97F4A7C15ull;
        for (uint32_t& word : s_) {
            x += 0x9E3779B97F4A7C15ull;
            uint64_t z = x;
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
            z ^= z >> 31;
            word = static_cast<uint32_t>(z >> 32);
        }
        if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
    }

    uint32_t operator()() {
        const uint32_t result = rotl(s_[0] + s_[3], 7) + s_[0];
        const uint32_t t = s_[1] << 9;
        s_[2] ^= s_[0];
        s_[3] ^= s_[1];
        s_[1] ^= s_[2];
        s_[0] ^= s_[3];
        s_[2] ^= t;
        s_[3] = rotl(s_[3], 11);
        return result;
    }

  private:
    static uint32_t rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
    uint32_t s_[4];
};
