#include "server/src/ServerContext.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>

namespace slotserver {

namespace {

// Whole or fractional seconds ahead; a missing file, or one that does not hold
// a finite number of at least 0, moves nothing.
double offsetFromFile(const std::string& path) {
    std::ifstream in(path);
    std::string text;
    if (!in || !std::getline(in, text)) return 0;
    char* end = nullptr;
    const double seconds = std::strtod(text.c_str(), &end);
    while (end && (*end == ' ' || *end == '\t' || *end == '\r')) ++end;
    if (end == text.c_str() || (end && *end != '\0') || !std::isfinite(seconds) || seconds < 0) return 0;
    return seconds;
}

}  // namespace

double ServerContext::now() const {
    if (clock) return clock();
    using namespace std::chrono;
    double seconds = duration<double>(system_clock::now().time_since_epoch()).count();
    if (!config.clockOffsetFile.empty()) seconds += offsetFromFile(config.clockOffsetFile);
    return seconds;
}

}  // namespace slotserver
