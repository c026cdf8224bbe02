/*
 * Masks log lines and routes them to a file and to a sink or the console. The printf-style
 * functions format their text and hand it to Log::write, which redacts it, appends it to the open
 * file and then gives it to the sink, or to standard error when no sink is set. One process-wide
 * State behind one mutex holds the sink, the console level and the file; the helpers that take a
 * State expect that mutex to be held.
 */
#include "engine/base/Log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>

#include "engine/base/Format.h"

namespace engine {

namespace {

struct State {
    std::mutex mutex;
    Log::Sink sink;
    LogLevel console = LogLevel::Info;
    // -1 means that no file is open, and writeFile then does nothing.
    int fd = -1;
    std::string path;
    size_t maxBytes = Log::kDefaultMaxFileBytes;
    // Bytes in the current file, counted here so that a write needs no fstat.
    size_t size = 0;
};

// Built on first use, so code that logs during static initialisation finds it ready.
State& state() {
    static State s;
    return s;
}

const char* consolePrefix(LogLevel level) {
    switch (level) {
        case LogLevel::Warning:
            return "warning: ";
        case LogLevel::Error:
            return "error: ";
        default:
            return "";
    }
}

char levelLetter(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return 'D';
        case LogLevel::Info:
            return 'I';
        case LogLevel::Warning:
            return 'W';
        case LogLevel::Error:
            return 'E';
    }
    return '?';
}

// Opens `path` for appending, owner-only, refusing links and other people's files.
int openOwnFile(const std::string& path, std::string& why) {
    // O_NOFOLLOW makes open fail with ELOOP when the last path component is a link. The mode 0600
    // applies only to a file created here.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        why = errno == ELOOP ? "it is a symbolic link" : "it cannot be opened";
        return -1;
    }
    struct stat st {};
    // fstat looks at the open descriptor, so the answer is about the very file that will be
    // written.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
        why = "it is not a plain file of this user's";
        ::close(fd);
        return -1;
    }
    // An existing file keeps its mode when opened, so one with 0644 is tightened here.
    if ((st.st_mode & 0777) != 0600 && ::fchmod(fd, 0600) != 0) {
        why = "its permissions cannot be made owner-only";
        ::close(fd);
        return -1;
    }
    return fd;
}

off_t fileSize(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 ? st.st_size : 0;
}

// Called with the mutex held: the full file becomes PATH.1 and a new one starts.
void rotate(State& s) {
    ::close(s.fd);
    s.fd = -1;
    std::string older = s.path + ".1";
    ::unlink(older.c_str());
    ::rename(s.path.c_str(), older.c_str());
    std::string why;
    s.fd = openOwnFile(s.path, why);
    s.size = 0;
    // Goes straight to stderr because the mutex is held and logWarning would lock it again.
    if (s.fd < 0)
        std::fprintf(stderr, "warning: log: cannot start a new %s (%s)\n", s.path.c_str(), why.c_str());
}

void writeFile(State& s, LogLevel level, const std::string& line) {
    if (s.fd < 0) return;
    auto now = std::chrono::system_clock::now();
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    int millis =
        int(std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
    std::tm tm{};
    localtime_r(&t, &tm);
    char stamp[40];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &tm);
    std::string text = formatString("%s.%03d %c ", stamp, millis, levelLetter(level)) + line + "\n";
    // With a cap of 100 and 90 bytes written, a 20-byte line would make 110, so the file rotates
    // first. An empty file stays, since rotating it gains no room.
    if (s.size > 0 && s.size + text.size() > s.maxBytes) rotate(s);
    // Rotation leaves fd at -1 when no new file could be opened.
    if (s.fd < 0) return;
    // One line longer than the whole file is cut, so the cap holds.
    if (text.size() > s.maxBytes) text = text.substr(0, s.maxBytes - 1) + "\n";
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        // write may take only part of the text, so the loop goes on from there. An error other
        // than EINTR drops the rest of the line.
        ssize_t n = ::write(s.fd, p, left);
        if (n <= 0) {
            if (n < 0 && errno == EINTR) continue;
            break;
        }
        p += n;
        left -= size_t(n);
    }
    s.size += text.size() - left;
}

// `at` must not lie beyond the end of `lower`, or compare throws. A key that would run past the
// end does not match.
bool keyAt(const std::string& lower, size_t at, const char* key, size_t& end) {
    size_t len = std::char_traits<char>::length(key);
    if (lower.compare(at, len, key) != 0) return false;
    end = at + len;
    return true;
}

void logV(LogLevel level, const char* format, va_list args) {
    Log::write(level, formatStringV(format, args));
}

}  // namespace

// Walks the line once, copying text and putting *** for each value: password=abc&x=1 becomes
// password=***&x=1, and Cookie: a=1; b=2 becomes Cookie: ***. Keys are looked up in a lower-case
// copy of the same length, so one offset fits both strings.
std::string Log::redact(const std::string& line) {
    std::string lower = line;
    for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (lower.find("password") == std::string::npos && lower.find("cookie") == std::string::npos) return line;
    std::string out;
    size_t i = 0;
    while (i < line.size()) {
        size_t keyEnd = 0;
        bool isCookie = keyAt(lower, i, "cookie", keyEnd);
        // Tested at each position reached, so a key at the end of a longer word, as in
        // db_password=, counts too.
        if (!isCookie && !keyAt(lower, i, "password", keyEnd)) {
            out += line[i++];
            continue;
        }
        // The rest of a key ("password_md5", "cookies"), a closing quote, then ':' or '='.
        size_t j = keyEnd;
        while (j < line.size() && (std::isalnum(static_cast<unsigned char>(line[j])) || line[j] == '_')) ++j;
        if (j < line.size() && (line[j] == '"' || line[j] == '\'')) ++j;
        while (j < line.size() && line[j] == ' ') ++j;
        // Without ':' or '=' this is prose such as "password changed", which is copied unmasked.
        if (j >= line.size() || (line[j] != ':' && line[j] != '=')) {
            out.append(line, i, j - i);
            i = j;
            continue;
        }
        ++j;
        while (j < line.size() && line[j] == ' ') ++j;
        out.append(line, i, j - i);
        char quote = j < line.size() && (line[j] == '"' || line[j] == '\'') ? line[j] : 0;
        if (quote) out += line[j++];
        size_t valueEnd = j;
        if (quote) {
            // A backslash takes the next character with it, so an escaped quote does not end the
            // value. That step can pass the end of the line, hence the clamp below.
            while (valueEnd < line.size() && line[valueEnd] != quote)
                valueEnd += line[valueEnd] == '\\' ? 2 : 1;
        } else if (isCookie) {
            valueEnd = line.size();  // a header: every cookie on it
        } else {
            while (valueEnd < line.size() && !std::strchr("&;, \t", line[valueEnd])) ++valueEnd;
        }
        valueEnd = std::min(valueEnd, line.size());
        out += "***";
        // The closing quote or separator is not skipped; the next round copies it.
        i = valueEnd;
    }
    return out;
}

void Log::setSink(Sink sink) {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().sink = std::move(sink);
}

void Log::resetSink() {
    setSink(nullptr);
}

void Log::setConsoleLevel(LogLevel level) {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().console = level;
}

LogLevel Log::consoleLevel() {
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().console;
}

bool Log::openFile(const std::string& path, size_t maxBytes) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    // The earlier file is closed before the new one is tried, so a refusal leaves no file open.
    if (s.fd >= 0) ::close(s.fd);
    s.fd = -1;
    std::string why;
    int fd = openOwnFile(path, why);
    if (fd < 0) {
        std::fprintf(stderr, "warning: log: not writing %s: %s\n", path.c_str(), why.c_str());
        return false;
    }
    s.fd = fd;
    s.path = path;
    // The floor keeps the `maxBytes - 1` in writeFile from wrapping round at zero.
    s.maxBytes = std::max<size_t>(maxBytes, 64);
    s.size = size_t(fileSize(fd));
    if (s.size >= s.maxBytes) rotate(s);
    return s.fd >= 0;
}

void Log::closeFile() {
    std::lock_guard<std::mutex> lock(state().mutex);
    if (state().fd >= 0) ::close(state().fd);
    state().fd = -1;
}

void Log::write(LogLevel level, const std::string& text) {
    // Masking needs only the argument, so it runs before the lock is taken.
    std::string line = redact(text);
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    writeFile(s, level, line);
    if (s.sink) {
        // The sink runs with the mutex held, so it must not log or call setSink.
        s.sink(line);
    } else if (level >= s.console) {
        std::fprintf(stderr, "%s%s\n", consolePrefix(level), line.c_str());
    }
}

// One printf-style entry point per level.
#define ENGINE_LOG_AT(name, level)       \
    void name(const char* format, ...) { \
        va_list args;                    \
        va_start(args, format);          \
        logV(level, format, args);       \
        va_end(args);                    \
    }
// Each level gets a body of its own because va_start works only inside the function that takes the
// "...".
ENGINE_LOG_AT(log, LogLevel::Debug)
ENGINE_LOG_AT(logInfo, LogLevel::Info)
ENGINE_LOG_AT(logWarning, LogLevel::Warning)
ENGINE_LOG_AT(logError, LogLevel::Error)
#undef ENGINE_LOG_AT

}  // namespace engine
