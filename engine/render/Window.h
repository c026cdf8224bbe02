#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/render/gles/GlesRenderer.h"

struct SDL_Window;

namespace engine {

// The desktop window: an SDL2 window with an OpenGL ES 2 context and the same
// GL ES renderer the headless surface uses, letter-boxed by the show-all
// policy. The renderer presents the frame at endFrame. Resizing the window
// recomputes the letter-box.
class Window {
  public:
    // Null (and a log line) when there is no display or no GL ES context.
    static std::unique_ptr<Window> create(const std::string& title, int width, int height, float designWidth,
                                          float designHeight, float contentScale);
    ~Window();

    Renderer* renderer();
    GlesRenderer* glesRenderer();
    SDL_Window* sdlWindow() const { return window_; }
    // Call when the window's size changed (SDL_WINDOWEVENT_SIZE_CHANGED).
    void updateViewport();
    const PixelRect& viewport() const;
    int pixelWidth() const { return pixelW_; }
    int pixelHeight() const { return pixelH_; }
    // Window coordinates as SDL reports mouse events (points, top-left origin)
    // into design points; false over a letter-box bar.
    bool windowToDesign(int x, int y, float& dx, float& dy) const;
    // The next frame drawn is also written to `path` as PNG (what the window shows).
    void requestScreenshot(const std::string& path);
    // The frame being drawn as RGBA rows from the top (valid until it is presented).
    bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height);

    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

  private:
    class Presenter;
    Window() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    std::unique_ptr<Presenter> renderer_;
    float designW_ = 480, designH_ = 320;
    int pointW_ = 0, pointH_ = 0, pixelW_ = 0, pixelH_ = 0;
};

}  // namespace engine
