#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

// Where the game's random draws come from: the platform's cryptographic
// generator (arc4random) unless a test installs a generator that replays a
// fixed sequence. The outcome rules take their draws through a functor: the
// game passes DrawSource::Game, a test any replaying source.
class DrawSource {
  public:
    using Generator = std::function<uint32_t()>;
    // Fills `count` draws at once from the platform's source.
    using BulkFill = std::function<void(uint32_t* out, size_t count)>;

    // One unsigned 32-bit draw from the installed generator or arc4random.
    static uint32_t next();
    // Not thread-safe against concurrent draws: install before the game draws.
    static void setGenerator(Generator generator);
    static void resetGenerator();
    // Replaces arc4random_buf as the platform's bulk source (tests count its
    // calls); an installed generator still takes precedence.
    static void setBulkFill(BulkFill fill);
    static void resetBulkFill();

    // The functor the game's outcome generator draws through, one per window.
    // The platform's source costs a system call per request, so a Game asks
    // for `expected` draws at its first draw (a window's worth) and hands them
    // out in the order they came, asking again only when a long search runs
    // past them; draws it does not use are dropped with it, never carried into
    // the next press. With a generator installed every draw is one call to it,
    // so a replayed sequence is consumed exactly as before.
    class Game {
      public:
        static constexpr size_t kCapacity = 128;
        explicit Game(size_t expected = 1);
        Game(const Game&) = delete;
        Game& operator=(const Game&) = delete;

        uint32_t operator()() {
            if (next_ == end_) refill();
            return buffer_[next_++];
        }

      private:
        void refill();

        size_t expected_;
        size_t next_ = 0;
        size_t end_ = 0;
        uint32_t buffer_[kCapacity];
    };
};
