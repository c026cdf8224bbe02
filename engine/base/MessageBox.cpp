/*
 * Passes a message to the installed sink, or to the log when there is none. The sink is a
 * function-local static guarded by a mutex, and assertBox formats its source position and goes the
 * same way.
 */
#include "engine/base/MessageBox.h"

#include <cstdio>
#include <mutex>

#include "engine/base/Log.h"

namespace engine {

namespace {
std::mutex& sinkMutex() {
    static std::mutex m;
    return m;
}
MessageBox::Sink& currentSink() {
    static MessageBox::Sink sink;
    return sink;
}
}  // namespace

void MessageBox::setSink(Sink sink) {
    std::lock_guard<std::mutex> lock(sinkMutex());
    currentSink() = std::move(sink);
}

void MessageBox::resetSink() {
    setSink(nullptr);
}

void MessageBox::show(const std::string& message, const std::string& title) {
    Sink sink;
    {
        std::lock_guard<std::mutex> lock(sinkMutex());
        // Copied under the lock and called outside it, so the sink may itself show a box or
        // replace the sink.
        sink = currentSink();
    }
    if (sink) {
        sink(message, title);
    } else {
        logInfo("[message box] %s: %s", title.c_str(), message.c_str());
    }
}

void assertBox(const char* file, const char* function, int line) {
    char text[1024];
    std::snprintf(text, sizeof text, "%s function:%s line:%d", file, function, line);
    MessageBox::show(text, "Assert error");
}

}  // namespace engine
