#pragma once

#include <string>

namespace engine {

class Application;
class Window;

// The desktop's frame loop around a window: real time turned into frames of
// the director's animation interval (1/60 s), the mouse as one touch in design
// points, Escape (and Backspace when no text field is being edited) as the
// back key, typed text to the edited text field, minimising or losing focus as
// going to the background and coming back as returning to the foreground, and
// closing the window as a clean end.
class DesktopDriver {
  public:
    DesktopDriver(Window& window, Application* app) : window_(window), app_(app) {}
    // Runs until the window closes or the director ends; `maxSeconds` > 0 also
    // ends it after that much real time (smoke tests).
    int run(double maxSeconds = 0);
    // After `afterSeconds` of real time the frame is also written to `path` as PNG.
    void screenshotAt(double afterSeconds, const std::string& path) {
        shotAt_ = afterSeconds;
        shotPath_ = path;
    }

  private:
    void enterBackground();
    void enterForeground();

    Window& window_;
    Application* app_;
    bool background_ = false;
    bool mouseDown_ = false;
    double shotAt_ = 0;
    std::string shotPath_;
};

}  // namespace engine
