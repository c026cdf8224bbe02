#pragma once

#include <cstdint>

namespace engine {

// std::lround(v) narrowed to a byte, for 0 <= v < 2^23, without the library
// call the frame loop would otherwise make per vertex colour: v + 0.5 is exact
// in double, so truncating it rounds halves up exactly as lround does (a float
// sum would round 0.49999997 + 0.5 up to 1).
inline uint8_t roundToByte(float v) {
    return static_cast<uint8_t>(static_cast<int>(static_cast<double>(v) + 0.5));
}

}  // namespace engine
