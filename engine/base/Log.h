#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace engine {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

// The engine's log. Every line has a level: `log()` writes the game's own
// running texts at Debug, `logInfo()` the program's progress, `logWarning()`
// and `logError()` what went wrong. Lines go to
// - the console (standard error) from its level up: Info by default, so a
//   player or an operator sees warnings and progress, Debug with --verbose;
//   warnings and errors start with "warning: " / "error: ";
// - the log file, when one is open, at every level, each line stamped with
//   the time and the level;
// - instead of the console, a sink when one is installed (tests record with
//   it), with every level and the text as written.
// A value after "password" or "cookie" (as key=value, "key": "value" or a
// Cookie header) is masked before any line leaves, whatever wrote it. Safe
// from any thread.
class Log {
  public:
    using Sink = std::function<void(const std::string& line)>;
    static void setSink(Sink sink);
    static void resetSink();
    static void write(const std::string& line) { write(LogLevel::Debug, line); }
    static void write(LogLevel level, const std::string& line);

    static void setConsoleLevel(LogLevel level);
    static LogLevel consoleLevel();

    // The file keeps at most `maxBytes`; a full file becomes PATH.1 (one older
    // file is kept) and a new one starts. The file is created owner-only and
    // refused (false, logged to the console) when it is a symbolic link, not a
    // plain file or not the user's own.
    static constexpr size_t kDefaultMaxFileBytes = 1024 * 1024;
    static bool openFile(const std::string& path, size_t maxBytes = kDefaultMaxFileBytes);
    static void closeFile();

    // `line` with every password and cookie value replaced by "***".
    static std::string redact(const std::string& line);
};

void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logInfo(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logError(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace engine
