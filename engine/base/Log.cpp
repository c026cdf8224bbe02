#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "engine/base/Format.h"

namespace engine {

namespace {
std::mutex& sinkMutex() {
    static std::mutex m;
    return m;
}
Log::Sink& currentSink() {
    static Log::Sink sink;
    return sink;
}
}  // namespace

void Log::setSink(Sink sink) {
    std::lock_guard<std::mutex> lock(sinkMutex());
    currentSink() = std::move(sink);
}

void Log::resetSink() {
    setSink(nullptr);
}

void Log::write(const std::string& line) {
    std::lock_guard<std::mutex> lock(sinkMutex());
    if (currentSink()) {
        currentSink()(line);
    } else {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string line = formatStringV(format, args);
    va_end(args);
    Log::write(line);
}

}  // namespace engine
