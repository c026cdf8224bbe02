/*
 * Runs the game for an outside host, keeping the launched application and the drawing back end in
 * one process-wide Runtime. The first init launches the game and then picks the back end, because
 * picking needs the design size that the game sets. After that, calls are passed on to the
 * director, the touch dispatcher, the text input or the application; frames and input are ignored
 * before it. A lost context stops drawing, but not input, until rebuild() succeeds. Nothing here
 * is locked, so all calls must come from one thread.
 */
#include "host/jni/PhoneRuntime.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "Classes/GameEntry.h"
#include "NodePath.h"
#include "SceneDump.h"
#include "engine/2d/AffineTransform.h"
#include "engine/2d/Scene.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/input/TextInput.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/Application.h"
#include "engine/render/PngWriter.h"
#include "engine/render/SurfaceRenderer.h"
#include "engine/render/TtfRasterizer.h"
#include "engine/render/WindowViewport.h"
#include "engine/render/gles/EglContext.h"
#include "host/jni/JniEntry.h"

namespace host {

namespace {

// At most one of hostContext and surface is set, and the choice is made once. The director and the
// rasterizer registry receive plain pointers to what this struct owns, so these objects must not
// be replaced while still registered.
struct Runtime {
    bool started = false;
    bool lost = false;
    engine::Application* app = nullptr;  // lives as long as the process, as the host expects
    std::unique_ptr<engine::GlesRenderer> hostContext;
    std::unique_ptr<engine::SurfaceRenderer> surface;
    // Stays empty when a rasterizer was installed before the first init.
    std::unique_ptr<engine::TextRasterizer> text;
    int width = 0, height = 0;
};

// Built on first use, so it does not depend on the order in which static objects are initialised.
Runtime& rt() {
    static Runtime r;
    return r;
}

engine::GlesRenderer* renderer() {
    Runtime& r = rt();
    if (r.surface) return r.surface.get();
    return r.hostContext.get();
}

engine::Point design(float x, float y) {
    return engine::Director::getInstance()->convertToDesign(engine::Point(x, y));
}

// Reads the design size and content scale from the director, so it can run only after the game has
// launched. It is repeated after a rebuild, using the window size that init stored last.
void placeHostViewport(engine::GlesRenderer& g, int width, int height) {
    engine::Director* d = engine::Director::getInstance();
    engine::Size size = d->getDesignResolutionSize();
    g.setDesign(size.width, size.height, d->getContentScaleFactor());
    g.setViewport(engine::WindowViewport::showAll(width, height, size.width, size.height), width, height);
}

}  // namespace

// An empty argument leaves that folder as it was, so either one can be set alone.
void PhoneRuntime::setDirectories(const std::string& writable, const std::string& content) {
    if (!writable.empty()) engine::FileUtils::setWritablePath(writable);
    if (!content.empty()) engine::FileUtils::setContentRoot(content);
}

void PhoneRuntime::pickRenderer(int width, int height) {
    Runtime& r = rt();
    engine::Director* d = engine::Director::getInstance();
    if (engine::EglContext::anyCurrent()) {
        // Held locally until init succeeds, so renderer() cannot return a back end that failed to
        // start.
        auto g = std::make_unique<engine::GlesRenderer>();
        if (!g->init()) {
            engine::logError("host: the host's GL context cannot draw the game");
            return;
        }
        placeHostViewport(*g, width, height);
        r.hostContext = std::move(g);
        d->setRenderer(r.hostContext.get());
        return;
    }
    engine::Size size = d->getDesignResolutionSize();
    r.surface = engine::SurfaceRenderer::create(size.width, size.height, d->getContentScaleFactor());
    if (!r.surface) {
        engine::logError("host: no GL context from the host and no off-screen surface; nothing is drawn");
        return;
    }
    // Touches arrive in the pixels of what is drawn.
    d->setFrameSize(float(r.surface->pixelWidth()), float(r.surface->pixelHeight()));
    d->setRenderer(r.surface.get());
}

// Registered with JniEntry by the first init. Drawing resumes only if the back end could be
// restored; on failure lost stays set and render() keeps doing nothing.
void PhoneRuntime::rebuild() {
    Runtime& r = rt();
    bool ok = true;
    if (r.surface) {
        ok = r.surface->restoreContext();
    } else if (r.hostContext) {
        ok = r.hostContext->contextRestored();
        if (ok) placeHostViewport(*r.hostContext, r.width, r.height);
    }
    if (!ok) engine::logError("host: the drawing context could not be rebuilt");
    r.lost = !ok;
}

void PhoneRuntime::init(int width, int height) {
    Runtime& r = rt();
    engine::Director* d = engine::Director::getInstance();
    // A size below 1 becomes 1: init(0, -5) goes on as 1 by 1, so no zero or negative size reaches
    // the viewport.
    width = std::max(width, 1);
    height = std::max(height, 1);
    r.width = width;
    r.height = height;
    if (!r.started) {
        // Set before the launch, so an init arriving while the game launches cannot launch it a
        // second time.
        r.started = true;
        d->setFrameSize(float(width), float(height));
        // Must be in place before the launch, since the game may create text while it starts. One
        // that is already installed is kept.
        if (!engine::TextRasterizer::installed()) {
            r.text = std::make_unique<engine::TtfRasterizer>();
            engine::TextRasterizer::install(r.text.get());
        }
        JniEntry::setContextRebuildHandler(&PhoneRuntime::rebuild);
        r.app = createGameApplication();
        r.app->applicationDidFinishLaunching();
        // The design size and scale are the game's, known once it launched.
        pickRenderer(width, height);
        return;
    }
    // With the off-screen surface the frame size stays that of the surface's pixels, whatever
    // window size the host reports.
    if (r.hostContext) d->setFrameSize(float(width), float(height));
}

bool PhoneRuntime::drawing() {
    return rt().started && !rt().lost && renderer() != nullptr;
}

void PhoneRuntime::render(float seconds) {
    if (!drawing()) return;
    // NaN has to be caught before std::min, which would return it unchanged. Infinity also becomes
    // 0, not the upper limit: 2.0 runs as 0.25, infinity as 0.
    if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
    engine::Director::getInstance()->mainLoop(std::min(seconds, 0.25f));
}

// The started test comes first because design() relies on the scale set up at launch. Like the
// other touch calls, this one works while the context is lost, so a finger lifted then is still
// reported.
void PhoneRuntime::touchBegan(int id, float x, float y) {
    if (rt().started) engine::Director::getInstance()->getTouchDispatcher()->touchBegan(id, design(x, y));
}

void PhoneRuntime::touchMoved(int id, float x, float y) {
    if (rt().started) engine::Director::getInstance()->getTouchDispatcher()->touchMoved(id, design(x, y));
}

void PhoneRuntime::touchEnded(int id, float x, float y) {
    if (rt().started) engine::Director::getInstance()->getTouchDispatcher()->touchEnded(id, design(x, y));
}

void PhoneRuntime::touchCancelled(int id, float x, float y) {
    if (rt().started) engine::Director::getInstance()->getTouchDispatcher()->touchCancelled(id, design(x, y));
}

void PhoneRuntime::backKey() {
    if (rt().started) engine::Director::getInstance()->dispatchBackKey();
}

void PhoneRuntime::insertText(const std::string& text) {
    if (rt().started && !text.empty()) engine::TextInput::getInstance()->insertText(text);
}

void PhoneRuntime::deleteBackward() {
    if (rt().started) engine::TextInput::getInstance()->deleteBackward();
}

// Tests app, not started, because started is already true while the application is still being
// created.
void PhoneRuntime::pause() {
    if (rt().app) rt().app->applicationDidEnterBackground();
}

void PhoneRuntime::resume() {
    if (rt().app) rt().app->applicationWillEnterForeground();
}

// Repeated reports are ignored, so the back end is told once for each loss.
void PhoneRuntime::contextLost() {
    Runtime& r = rt();
    if (!r.started || r.lost) return;
    if (r.surface)
        r.surface->loseContext();
    else if (r.hostContext)
        r.hostContext->contextLost();
    r.lost = true;
}

// Draws the scene without running the director's main loop, so taking a picture does not advance
// the game's time. With no running scene the picture is just the empty frame.
bool PhoneRuntime::screenshot(const std::string& path) {
    engine::GlesRenderer* g = renderer();
    if (!drawing() || !g) {
        engine::logWarning("host: no drawing context for the screenshot %s", path.c_str());
        return false;
    }
    // What the tree shows now, even when the last frame drew nothing.
    g->beginFrame();
    if (engine::Scene* scene = engine::Director::getInstance()->getRunningScene())
        scene->visit(*g, engine::AffineTransform::identity(), 1.0f);
    g->endFrame();
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!g->readViewport(rgba, w, h)) return false;
    return engine::PngWriter::writeFile(path, rgba.data(), w, h);
}

// x and y are written only on success.
bool PhoneRuntime::nodeCenter(const std::string& path, float& x, float& y) {
    NodePath parsed;
    std::string error;
    if (!parsed.parse(path, error)) {
        engine::logWarning("host: %s", error.c_str());
        return false;
    }
    engine::Director* d = engine::Director::getInstance();
    engine::Node* node = parsed.find(d->getRunningScene());
    if (!node) return false;
    const engine::Size& size = node->getContentSize();
    // The middle is taken in the node's own coordinates and then transformed, so it stays right
    // when the node or a parent is rotated or scaled.
    engine::Point at = node->nodeToWorldTransform().apply(engine::Point(size.width / 2, size.height / 2));
    engine::Rect viewport = d->getViewportRect();
    x = viewport.origin.x + at.x * d->getScaleX();
    // World y grows upwards and touch y downwards. With a frame 800 high, a viewport origin of (0,
    // 100) and a scale of 2, the world point (50, 60) gives x = 100 and y = 800 - (100 + 120) =
    // 580.
    y = d->getFrameSize().height - (viewport.origin.y + at.y * d->getScaleY());
    return true;
}

std::string PhoneRuntime::dumpScene() {
    return SceneDump::toJson(engine::Director::getInstance()->getRunningScene());
}

}  // namespace host
