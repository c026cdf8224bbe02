#pragma once

#include <functional>
#include <string>

namespace engine {

// The platform's modal message box: message first, title second. The desktop
// driver installs a sink that shows it; headless runs log it; tests record it.
class MessageBox {
  public:
    using Sink = std::function<void(const std::string& message, const std::string& title)>;
    static void setSink(Sink sink);
    static void resetSink();
    static void show(const std::string& message, const std::string& title);
};

inline void messageBox(const std::string& message, const std::string& title) {
    MessageBox::show(message, title);
}

// The "Assert error" box shown for a missing shared instance, a failed global
// initialisation or a missing content section; execution continues after it.
void assertBox(const char* file, const char* function, int line);

}  // namespace engine

#define ENGINE_ASSERT_BOX() ::engine::assertBox(__FILE__, __func__, __LINE__)
