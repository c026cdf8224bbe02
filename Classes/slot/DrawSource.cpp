#include "slot/DrawSource.h"

#include <stdlib.h>

namespace {
DrawSource::Generator& installed() {
    static DrawSource::Generator generator;
    return generator;
}
}  // namespace

uint32_t DrawSource::next() {
    const Generator& generator = installed();
    if (generator) return generator();
    return arc4random();
}

void DrawSource::setGenerator(Generator generator) {
    installed() = std::move(generator);
}

void DrawSource::resetGenerator() {
    installed() = nullptr;
}
