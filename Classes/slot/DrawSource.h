#pragma once

#include <cstdint>
#include <functional>

// Where the game's random draws come from: the platform's cryptographic
// generator (arc4random) unless a test installs a generator that replays a
// fixed sequence. The outcome rules take their draws through a functor, so the
// game passes DrawSource::Game and the simulator a fast seeded generator
// (FastDraw) to the very same code.
class DrawSource {
  public:
    using Generator = std::function<uint32_t()>;

    // One unsigned 32-bit draw from the installed generator or arc4random.
    static uint32_t next();
    // Not thread-safe against concurrent draws: install before the game draws.
    static void setGenerator(Generator generator);
    static void resetGenerator();

    // The functor the game's outcome generator draws through.
    struct Game {
        uint32_t operator()() const { return DrawSource::next(); }
    };
};
