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

void syncViewport(Window& window) {
    window.updateViewport();
    Director* d = Director::getInstance();
    d->setFrameSize(float(window.pixelWidth()), float(window.pixelHeight()));
    // The director's letter-box is the one touches are mapped with; draw with the same.
    Rect vp = d->getViewportRect();
    window.glesRenderer()->setViewport({int(std::lround(vp.origin.x)), int(std::lround(vp.origin.y)),
                                        int(std::lround(vp.size.width)), int(std::lround(vp.size.height))},
                                       window.pixelWidth(), window.pixelHeight());
}

}  // namespace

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

int DesktopDriver::run(double maxSeconds) {
    using Clock = std::chrono::steady_clock;
    Director* director = Director::getInstance();
    director->setRenderer(window_.renderer());
    syncViewport(window_);
    // Text events only while a field has the keyboard, as on the phone.
    TextInput::getInstance()->setKeyboardHook(
        [](bool show) { show ? SDL_StartTextInput() : SDL_StopTextInput(); });
    if (!TextInput::getInstance()->isKeyboardShown()) SDL_StopTextInput();

    auto start = Clock::now();
    auto last = start;
    bool quit = false;
    while (!quit && !director->isEnded()) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
                case SDL_QUIT:
                    quit = true;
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
                            quit = true;
                            break;
                        default:
                            break;
                    }
                    break;
                case SDL_MOUSEBUTTONDOWN:
                case SDL_MOUSEBUTTONUP:
                case SDL_MOUSEMOTION: {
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
                        mouseDown_ = false;
                        touches->touchEnded(0, Point(dx, dy));
                    }
                    break;
                }
                case SDL_KEYDOWN:
                    if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) {
                        director->dispatchBackKey();
                    } else if (e.key.keysym.sym == SDLK_BACKSPACE) {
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
                    if (TextInput::getInstance()->isKeyboardShown())
                        TextInput::getInstance()->insertText(e.text.text);
                    break;
                default:
                    break;
            }
        }
        if (quit) break;

        auto now = Clock::now();
        double dt = std::chrono::duration<double>(now - last).count();
        last = now;
        // A stall (debugger, suspended machine) must not make timers jump minutes.
        director->mainLoop(float(std::min(dt, 0.25)));

        double running = std::chrono::duration<double>(Clock::now() - start).count();
        if (!shotPath_.empty() && running >= shotAt_) {
            window_.requestScreenshot(shotPath_);
            shotPath_.clear();
        }
        if (maxSeconds > 0 && running >= maxSeconds) break;
        auto next = now + std::chrono::duration_cast<Clock::duration>(
                              std::chrono::duration<double>(director->getAnimationInterval()));
        std::this_thread::sleep_until(next);
    }
    TextInput::getInstance()->setKeyboardHook(nullptr);
    SDL_StopTextInput();
    return 0;
}

}  // namespace engine
