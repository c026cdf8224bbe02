#pragma once

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/desktop/FrameStats.h"

namespace engine {

class Application;
class Window;

// The desktop's frame loop around a window: real time turned into frames of
// the director's animation interval (1/60 s), the mouse as one touch in design
// points, Escape (and Backspace when no text field is being edited) as the
// back key, typed text to the edited text field, minimising or losing focus as
// going to the background and coming back as returning to the foreground, and
// closing the window as a clean end.
//
// Frames are due on a fixed cadence (the previous due time plus the interval),
// so the time a wake-up overshoots does not add up into a slower rate; a frame
// that runs late starts the cadence again from its end instead of hurrying.
class DesktopDriver {
  public:
    DesktopDriver(Window& window, Application* app) : window_(window), app_(app) {}
    ~DesktopDriver();
    // Runs until the window closes or the director ends; `maxSeconds` > 0 also
    // ends it after that much real time (smoke tests).
    int run(double maxSeconds = 0);
    // One frame of run(): waits until the frame is due, handles the window's
    // events and runs the director's frame for the real time that passed.
    // False, without a frame, once the window was closed or the director ended.
    bool frame();
    // After `afterSeconds` of real time the frame is also written to `path` as PNG.
    void screenshotAt(double afterSeconds, const std::string& path) {
        shotAt_ = afterSeconds;
        shotPath_ = path;
    }
    // The next frame presented is also written to `path` as PNG.
    void screenshotNextFrame(const std::string& path);

    // The frame report: every presented frame's interval since the previous one
    // and the main thread's time on it (the interval less the wait for the due
    // time), gathered in phases. Frames before the first named phase are "run".
    // Off unless asked for: a window left open for hours would otherwise keep
    // every frame's times.
    void recordFrames(bool on) { recording_ = on; }
    void beginPhase(const std::string& name);
    // Every phase that had frames, the current one included, as a JSON object
    // {"budget_ms": .., "phases": [{"name": .., "frames": .., "fps": .., ...}]}.
    std::string frameReport() const;

  private:
    using Clock = std::chrono::steady_clock;
    void start();
    void finish();
    void handleEvents();
    void enterBackground();
    void enterForeground();

    Window& window_;
    Application* app_;
    bool started_ = false;
    bool quit_ = false;
    bool background_ = false;
    bool mouseDown_ = false;
    double shotAt_ = 0;
    std::string shotPath_;
    Clock::time_point startTime_, lastFrameStart_, due_, lastPresented_;
    bool presentedOnce_ = false;
    bool recording_ = false;
    std::string phaseName_ = "run";
    FrameStats stats_;
    std::vector<std::pair<std::string, FrameStats::Summary>> donePhases_;
};

}  // namespace engine
