/*
 * Opens an OpenGL ES 2 context that needs no window and binds it to the calling thread. create()
 * takes the shared display, picks a configuration, makes the context and, where possible, a tiny
 * pbuffer, then hands back the object only once makeCurrent() has succeeded. Each object owns its
 * context and surface and releases them when destroyed, while the display outlives them all.
 */
#include "engine/render/gles/EglContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include "engine/base/Log.h"

namespace engine {

namespace {

// One display for the process. It is never terminated: terminating would
// destroy every other context on it, and the driver frees it at exit anyway.
EGLDisplay sharedDisplay() {
    // The initializer runs once, so a failure is remembered too: later calls get EGL_NO_DISPLAY
    // again without a retry or a second log line.
    static EGLDisplay display = [] {
        EGLDisplay d = EGL_NO_DISPLAY;
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        // The entry point belongs to an extension and may be null; d then stays EGL_NO_DISPLAY and
        // takes the failure path below.
        if (getPlatformDisplay)
            d = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (d == EGL_NO_DISPLAY) {
            logWarning("renderer: no surfaceless EGL platform");
            return d;
        }
        EGLint major = 0, minor = 0;
        if (!eglInitialize(d, &major, &minor)) {
            logWarning("renderer: eglInitialize failed (0x%x)", eglGetError());
            return EGL_NO_DISPLAY;
        }
        return d;
    }();
    return display;
}

}  // namespace

std::unique_ptr<EglContext> EglContext::create() {
    EGLDisplay d = sharedDisplay();
    if (d == EGL_NO_DISPLAY) return nullptr;
    // The bound API is per-thread state, and eglCreateContext makes a context for whichever one is
    // bound, so this comes first.
    if (!eglBindAPI(EGL_OPENGL_ES_API)) {
        logWarning("renderer: EGL has no OpenGL ES");
        return nullptr;
    }
    const EGLint pbufferAttribs[] = {EGL_SURFACE_TYPE,
                                     EGL_PBUFFER_BIT,
                                     EGL_RENDERABLE_TYPE,
                                     EGL_OPENGL_ES2_BIT,
                                     EGL_RED_SIZE,
                                     8,
                                     EGL_GREEN_SIZE,
                                     8,
                                     EGL_BLUE_SIZE,
                                     8,
                                     EGL_ALPHA_SIZE,
                                     8,
                                     EGL_NONE};
    const EGLint anyAttribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // eglChooseConfig succeeds even when nothing matches, hence the test of count as well.
    bool pbuffer = eglChooseConfig(d, pbufferAttribs, &config, 1, &count) && count > 0;
    if (!pbuffer && !(eglChooseConfig(d, anyAttribs, &config, 1, &count) && count > 0)) {
        logWarning("renderer: no EGL configuration for OpenGL ES 2");
        return nullptr;
    }
    const EGLint contextAttribs[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLContext ctx = eglCreateContext(d, config, EGL_NO_CONTEXT, contextAttribs);
    if (ctx == EGL_NO_CONTEXT) {
        logWarning("renderer: cannot create an OpenGL ES 2 context (0x%x)", eglGetError());
        return nullptr;
    }
    EGLSurface surface = EGL_NO_SURFACE;
    if (pbuffer) {
        const EGLint size[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
        // If this fails, surface is EGL_NO_SURFACE and makeCurrent() below tries the context
        // without one.
        surface = eglCreatePbufferSurface(d, config, size);
    }
    // From here the destructor owns the cleanup, so the failure return below frees both context
    // and surface.
    std::unique_ptr<EglContext> out(new EglContext);
    out->display_ = d;
    out->context_ = ctx;
    out->surface_ = surface;
    if (!out->makeCurrent()) {
        logWarning("renderer: cannot make the EGL context current (0x%x)", eglGetError());
        return nullptr;
    }
    return out;
}

bool EglContext::makeCurrent() {
    return eglMakeCurrent(display_, surface_, surface_, context_) == EGL_TRUE;
}

bool EglContext::anyCurrent() {
    return eglGetCurrentContext() != EGL_NO_CONTEXT;
}

EglContext::~EglContext() {
    if (!display_) return;
    // A context still current is only marked for deletion, so it is unbound first; another context
    // current on this thread is left bound.
    if (eglGetCurrentContext() == context_)
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (surface_ != EGL_NO_SURFACE) eglDestroySurface(display_, surface_);
    if (context_ != EGL_NO_CONTEXT) eglDestroyContext(display_, context_);
}

}  // namespace engine
