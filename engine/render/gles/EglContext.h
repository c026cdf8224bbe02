#pragma once

#include <memory>

namespace engine {

// An OpenGL ES context with no window and no display: EGL's surfaceless
// platform (Mesa's llvmpipe when there is no GPU), a 1×1 pbuffer when the
// driver offers one, else no surface at all. Drawing goes into framebuffer
// objects; the context is made current on creation and stays current.
class EglContext {
  public:
    // Null (and a log line) when EGL or an ES 2 context is unavailable.
    static std::unique_ptr<EglContext> create();
    ~EglContext();

    bool makeCurrent();
    // Whether this thread has a current GL context of anyone's (a phone's host
    // makes its own current before it calls in).
    static bool anyCurrent();

    EglContext(const EglContext&) = delete;
    EglContext& operator=(const EglContext&) = delete;

  private:
    EglContext() = default;
    void* display_ = nullptr;
    void* context_ = nullptr;
    void* surface_ = nullptr;
};

}  // namespace engine
