/*
 * Opens an SDL window with a GL ES 2 context and runs the shared renderer in it. create() sets up
 * video, window, context, renderer and viewport in that order, and the destructor undoes them in
 * reverse. Drawing goes through Presenter, whose endFrame finishes the frame, saves a requested
 * screenshot and swaps the buffers. Sizes are kept both in window points, used for the mouse, and
 * in drawable pixels, used for the viewport.
 */
#include "engine/render/Window.h"

#include <GLES2/gl2.h>
#include <SDL2/SDL.h>

#include "engine/base/Log.h"
#include "engine/render/PngWriter.h"
#include "engine/render/WindowViewport.h"

namespace engine {

// The renderer of the window: presenting is part of ending the frame, so the
// director's visit drives the window exactly as it drives the surface.
class Window::Presenter : public GlesRenderer {
  public:
    explicit Presenter(SDL_Window* w) : window_(w) {}
    // Needs the GL context to be current, which ~Window sees to before resetting the renderer.
    ~Presenter() override { releaseGl(); }
    void endFrame() override {
        GlesRenderer::endFrame();
        if (!capturePath.empty()) {
            // The back buffer is only defined until the swap.
            std::vector<uint8_t> rgba;
            int w = 0, h = 0;
            if (!readViewport(rgba, w, h) || !PngWriter::writeFile(capturePath, rgba.data(), w, h))
                logWarning("window: cannot write the screenshot %s", capturePath.c_str());
            // Cleared after a failure as well, so a request gets one attempt and is not repeated
            // on the next frame.
            capturePath.clear();
        }
        SDL_GL_SwapWindow(window_);
    }
    std::string capturePath;

  private:
    SDL_Window* window_;
};

std::unique_ptr<Window> Window::create(const std::string& title, int width, int height, float designWidth,
                                       float designHeight, float contentScale) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        logWarning("window: no display (%s)", SDL_GetError());
        return nullptr;
    }
    // EGL gives an ES context on X11 and Wayland alike, the same path as headless.
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");
    // SDL applies these attributes when the window and context are created, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    std::unique_ptr<Window> w(new Window);
    w->designW_ = designWidth;
    w->designH_ = designHeight;
    w->window_ =
        SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                         SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!w->window_) {
        logWarning("window: cannot open a window (%s)", SDL_GetError());
        // The destructor skips SDL_QuitSubSystem when window_ is null, so the earlier
        // SDL_InitSubSystem is balanced by hand here.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_) {
        logWarning("window: no OpenGL ES 2 context (%s)", SDL_GetError());
        SDL_DestroyWindow(w->window_);
        // Nulled so that the destructor of `w` does not destroy the window and quit the subsystem
        // a second time.
        w->window_ = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_GL_MakeCurrent(w->window_, w->context_);
    // The frame interval is kept by the driver; vsync would only add a second clock.
    SDL_GL_SetSwapInterval(0);
    w->renderer_.reset(new Presenter(w->window_));
    // From here on the destructor can do the whole cleanup, as window, context and renderer are
    // set.
    if (!w->renderer_->init()) return nullptr;
    w->renderer_->setDesign(designWidth, designHeight, contentScale);
    // Must come after the renderer exists, since the viewport is handed to it.
    w->updateViewport();
    return w;
}

Window::~Window() {
    if (context_) SDL_GL_MakeCurrent(window_, context_);
    // GL objects go while their context is still alive and current; the context goes next and the
    // window last.
    renderer_.reset();
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) {
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

// Defined here because converting a Presenter pointer to its base needs the complete class, which
// the header only declares.
Renderer* Window::renderer() {
    return renderer_.get();
}
GlesRenderer* Window::glesRenderer() {
    return renderer_.get();
}
const PixelRect& Window::viewport() const {
    return renderer_->viewport();
}

void Window::updateViewport() {
    // The two sizes differ on a high-density display: a window 960 points wide may have 1920
    // pixels, and windowToDesign then scales x = 100 to 200.
    SDL_GetWindowSize(window_, &pointW_, &pointH_);
    SDL_GL_GetDrawableSize(window_, &pixelW_, &pixelH_);
    renderer_->setViewport(WindowViewport::showAll(pixelW_, pixelH_, designW_, designH_), pixelW_, pixelH_);
}

bool Window::windowToDesign(int x, int y, float& dx, float& dy) const {
    // Mouse events come in window points; the viewport is in drawable pixels.
    float sx = pointW_ > 0 ? float(pixelW_) / float(pointW_) : 1.0f;
    float sy = pointH_ > 0 ? float(pixelH_) / float(pointH_) : 1.0f;
    return WindowViewport::windowToDesign(viewport(), pixelH_, designW_, designH_, float(x) * sx,
                                          float(y) * sy, dx, dy);
}

// Takes effect in the next endFrame. A second request before that replaces the first, and an empty
// path cancels it.
void Window::requestScreenshot(const std::string& path) {
    renderer_->capturePath = path;
}

bool Window::readPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    return renderer_->readViewport(rgba, width, height);
}

}  // namespace engine
