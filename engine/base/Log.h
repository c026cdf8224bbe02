#pragma once

#include <functional>
#include <string>

namespace engine {

// The engine's log. Lines go to one sink (standard error by default); tests
// install a recording sink. Safe from any thread.
class Log {
  public:
    using Sink = std::function<void(const std::string& line)>;
    static void setSink(Sink sink);
    static void resetSink();
    static void write(const std::string& line);
};

void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace engine
