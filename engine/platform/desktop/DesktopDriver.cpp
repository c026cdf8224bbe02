/*
 * Drives the engine on the desktop: each frame waits for its deadline, turns queued SDL events
 * into touches, text, back keys and background or foreground calls, then runs the director's main
 * loop and records timing. The caller either hands control to run() or calls frame() itself until
 * it returns false. Both go through start(), which connects the window's renderer, the viewport
 * and the keyboard hook, and finish() undoes the keyboard part. Events do not stop the loop
 * directly; they set a quit flag that frame() checks.
 */
#include "engine/platform/desktop/DesktopDriver.h"

#include <SDL2/SDL.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "engine/director/Director.h"
#include "engine/input/TextInput.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/Application.h"
#include "engine/render/Window.h"

namespace engine {

namespace {

// Runs at start and after each size change. The director needs the new frame size before its
// viewport rectangle is read, or drawing would use the old letter-box.
void syncViewport(Window& window) {
    window.updateViewport();
    Director* d = Director::getInstance();
    d->setFrameSize(float(window.pixelWidth()), float(window.pixelHeight()));
    // The director's letter-box is the one touches are mapped with; draw with the same.
    Rect vp = d->getViewportRect();
    // Rounds to the nearest pixel instead of truncating: an origin of 106.67 becomes 107, where a
    // plain cast would give 106.
    window.glesRenderer()->setViewport({int(std::lround(vp.origin.x)), int(std::lround(vp.origin.y)),
                                        int(std::lround(vp.size.width)), int(std::lround(vp.size.height))},
                                       window.pixelWidth(), window.pixelHeight());
}

}  // namespace

// Minimizing can bring both a minimized and a focus-lost event; the flag turns such a pair into
// one call to the application. enterForeground() does the same for the way back.
void DesktopDriver::enterBackground() {
    if (background_) return;
    background_ = true;
    if (app_) app_->applicationDidEnterBackground();
}

void DesktopDriver::enterForeground() {
    if (!background_) return;
    background_ = false;
    if (app_) app_->applicationWillEnterForeground();
}

DesktopDriver::~DesktopDriver() {
    finish();
}

void DesktopDriver::start() {
    if (started_) return;
    started_ = true;
    Director* director = Director::getInstance();
    director->setRenderer(window_.renderer());
    syncViewport(window_);
    // Text events only while a field has the keyboard, as on the phone.
    TextInput::getInstance()->setKeyboardHook(
        [](bool show) { show ? SDL_StartTextInput() : SDL_StopTextInput(); });
    // The hook only hears later changes, and SDL may already have text input switched on, so the
    // initial state is set here.
    if (!TextInput::getInstance()->isKeyboardShown()) SDL_StopTextInput();
    // With the deadline set to now, the first frame does not sleep and its dt is close to zero.
    startTime_ = lastFrameStart_ = due_ = Clock::now();
}

void DesktopDriver::finish() {
    // run() finishes explicitly and the destructor calls this again; the flag makes the second
    // call do nothing.
    if (!started_) return;
    started_ = false;
    TextInput::getInstance()->setKeyboardHook(nullptr);
    SDL_StopTextInput();
}

void DesktopDriver::handleEvents() {
    Director* director = Director::getInstance();
    SDL_Event e;
    // Drains the whole queue before the frame. A quit event does not cut this short, so events
    // queued behind it are still handled.
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                quit_ = true;
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        syncViewport(window_);
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        enterBackground();
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        enterForeground();
                        break;
                    case SDL_WINDOWEVENT_CLOSE:
                        quit_ = true;
                        break;
                    default:
                        break;
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
            case SDL_MOUSEMOTION: {
                // Movement without the left button held is hovering, which has no touch
                // equivalent.
                if (e.type == SDL_MOUSEMOTION && !mouseDown_) break;
                if (e.type != SDL_MOUSEMOTION && e.button.button != SDL_BUTTON_LEFT) break;
                int x = e.type == SDL_MOUSEMOTION ? e.motion.x : e.button.x;
                int y = e.type == SDL_MOUSEMOTION ? e.motion.y : e.button.y;
                float dx = 0, dy = 0;
                window_.windowToDesign(x, y, dx, dy);
                TouchDispatcher* touches = director->getTouchDispatcher();
                if (e.type == SDL_MOUSEBUTTONDOWN) {
                    mouseDown_ = true;
                    touches->touchBegan(0, Point(dx, dy));
                } else if (e.type == SDL_MOUSEMOTION) {
                    touches->touchMoved(0, Point(dx, dy));
                } else if (mouseDown_) {
                    // A release counts only after a press seen here, so each touchEnded has its
                    // touchBegan.
                    mouseDown_ = false;
                    touches->touchEnded(0, Point(dx, dy));
                }
                break;
            }
            case SDL_KEYDOWN:
                if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) {
                    director->dispatchBackKey();
                } else if (e.key.keysym.sym == SDLK_BACKSPACE) {
                    // Backspace edits text while a field is attached and otherwise acts as the
                    // back key.
                    if (TextInput::getInstance()->isKeyboardShown())
                        TextInput::getInstance()->deleteBackward();
                    else
                        director->dispatchBackKey();
                } else if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) {
                    // The keyboard's return key, which ends editing.
                    if (TextInput::getInstance()->isKeyboardShown())
                        TextInput::getInstance()->insertText("\n");
                }
                break;
            case SDL_TEXTINPUT:
                // Text events queued before the keyboard closed can still arrive afterwards; they
                // are dropped.
                if (TextInput::getInstance()->isKeyboardShown())
                    TextInput::getInstance()->insertText(e.text.text);
                break;
            default:
                break;
        }
    }
}

// Runs one frame and returns false once a quit was requested or the director has ended. A quit
// found among this frame's events returns before the main loop runs.
bool DesktopDriver::frame() {
    start();
    Director* director = Director::getInstance();
    if (quit_ || director->isEnded()) return false;
    // The main thread's time on a frame is everything but this wait, so work
    // done between two calls (a script's taps) counts too.
    const auto called = Clock::now();
    Clock::duration waited{};
    if (called < due_) {
        std::this_thread::sleep_until(due_);
        // Measured rather than assumed, since a sleep may overrun its deadline.
        waited = Clock::now() - called;
    }
    handleEvents();
    if (quit_) return false;

    auto now = Clock::now();
    // Runs from one frame's start to the next, so the sleep is part of dt.
    double dt = std::chrono::duration<double>(now - lastFrameStart_).count();
    lastFrameStart_ = now;
    // A stall (debugger, suspended machine) must not make timers jump minutes.
    director->mainLoop(float(std::min(dt, 0.25)));
    auto presented = Clock::now();
    // The first frame has no earlier one to measure from. The timestamp below is updated even when
    // not recording, so the first recorded interval still spans a single frame.
    if (recording_ && presentedOnce_) {
        Clock::duration interval = presented - lastPresented_;
        // Stores the full interval and the part not spent sleeping: 16.7 ms between frames with 10
        // ms asleep gives 16.7 and 6.7.
        stats_.add(std::chrono::duration<double>(interval).count(),
                   std::chrono::duration<double>(interval - waited).count());
    }
    presentedOnce_ = true;
    lastPresented_ = presented;

    double running = std::chrono::duration<double>(presented - startTime_).count();
    if (!shotPath_.empty() && running >= shotAt_) {
        window_.requestScreenshot(shotPath_);
        // Clearing the path makes the timed screenshot a one-off.
        shotPath_.clear();
    }
    // Advances from the previous deadline, not from now, so small sleep overruns do not add up.
    due_ += std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(director->getAnimationInterval()));
    // After a late frame the schedule restarts from now. With a deadline of 100 ms, a 16.7 ms
    // interval and a frame ending at 130 ms, the next is due at 130, not 116.7, so missed frames
    // are not made up in a burst.
    if (due_ < presented) due_ = presented;
    return true;
}

// A limit of zero or less means no limit. It is checked after each frame, so a run can exceed it
// by the length of one frame.
int DesktopDriver::run(double maxSeconds) {
    start();
    while (frame()) {
        if (maxSeconds > 0 && std::chrono::duration<double>(Clock::now() - startTime_).count() >= maxSeconds)
            break;
    }
    finish();
    return 0;
}

void DesktopDriver::screenshotNextFrame(const std::string& path) {
    window_.requestScreenshot(path);
}

void DesktopDriver::beginPhase(const std::string& name) {
    // Files the samples under the old name before it is replaced; a phase without samples leaves
    // no entry.
    if (stats_.count() > 0) donePhases_.emplace_back(phaseName_, stats_.summary());
    stats_.clear();
    phaseName_ = name;
}

std::string DesktopDriver::frameReport() const {
    // Works on a copy, so the phase in progress can be reported without ending it.
    auto phases = donePhases_;
    if (stats_.count() > 0) phases.emplace_back(phaseName_, stats_.summary());
    return FrameStats::report(phases, stats_.budget());
}

}  // namespace engine
