/*
 * Serves 32-bit draws from an installed generator if there is one, else from a replacement bulk
 * fill, else from arc4random_buf. Both replacements are shared process-wide and looked up at each
 * refill, so swapping one leaves a Game's buffered draws as they were.
 */
#include "slot/DrawSource.h"

#include <stdlib.h>

#include <algorithm>

namespace {
// Built on first call, so it is ready even during another file's static initialisation.
DrawSource::Generator& installed() {
    static DrawSource::Generator generator;
    return generator;
}

DrawSource::BulkFill& bulk() {
    static DrawSource::BulkFill fill;
    return fill;
}

void platformFill(uint32_t* out, size_t count) {
    const DrawSource::BulkFill& fill = bulk();
    if (fill) {
        fill(out, count);
    } else {
        arc4random_buf(out, count * sizeof *out);
    }
}
}  // namespace

uint32_t DrawSource::next() {
    const Generator& generator = installed();
    if (generator) return generator();
    uint32_t draw;
    platformFill(&draw, 1);
    return draw;
}

void DrawSource::setGenerator(Generator generator) {
    installed() = std::move(generator);
}

void DrawSource::resetGenerator() {
    installed() = nullptr;
}

void DrawSource::setBulkFill(BulkFill fill) {
    bulk() = std::move(fill);
}

void DrawSource::resetBulkFill() {
    bulk() = nullptr;
}

// Expecting 0 becomes 1, so a refill always yields a draw; 500 becomes 128, the size of buffer_.
DrawSource::Game::Game(size_t expected) : expected_(std::clamp<size_t>(expected, 1, kCapacity)) {}

void DrawSource::Game::refill() {
    next_ = 0;
    const Generator& generator = installed();
    if (generator) {
        buffer_[0] = generator();
        end_ = 1;
        return;
    }
    // A search that runs past the first batch (rare) asks for as many again, at least eight.
    end_ = expected_;
    platformFill(buffer_, end_);
    // Raised only after the fill: Game(3) fetches 3 draws, then 8 each time.
    expected_ = std::max<size_t>(expected_, 8);
}
