#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/director/ResolutionPolicy.h"
#include "engine/render/NullRenderer.h"

namespace engine {

class ActionManager;
class Scene;
class Scheduler;
class TouchDispatcher;

// The frame loop and the screen. `mainLoop(dt)` is the only clock of the
// engine: the driver (window, headless runner, test harness) calls it once per
// frame with the time to advance. Each frame, in order:
//   1. closures posted to the MainThreadQueue run;
//   2. unless paused, the scheduler advances: actions first, then update()
//      callbacks by priority, then timers;
//   3. a scene change asked for during the frame takes effect (old scene exits
//      and is cleaned up, the new one enters);
//   4. the running scene is drawn into the current renderer;
//   5. the autorelease pool is drained.
// Touches and keys are dispatched when the driver delivers them, between frames.
class Director {
  public:
    static Director* getInstance();
    // Null before the first getInstance(); lets destructors run after shutdown.
    static Director* getInstanceIfExists();

    // --- screen
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    Size getDesignResolutionSize() const { return designSize_; }
    ResolutionPolicy getResolutionPolicy() const { return policy_; }
    // The drawable size of the window or surface, in pixels.
    void setFrameSize(float width, float height);
    Size getFrameSize() const;
    // The design size: what layouts are written for.
    Size getWinSize() const { return designSize_; }
    Size getWinSizeInPixels() const;
    Size getVisibleSize() const;
    Point getVisibleOrigin() const;
    // Where the design area lands in the frame (pixels, origin bottom left) and
    // the pixels per design point on each axis.
    Rect getViewportRect() const;
    float getScaleX() const;
    float getScaleY() const;
    // A frame pixel (origin top left, as windows report them) to design points.
    Point convertToDesign(const Point& framePixel) const;
    // How many texture pixels make one design point (art drawn at twice the design size: 2).
    void setContentScaleFactor(float scale);
    float getContentScaleFactor() const { return contentScale_; }
    void setAnimationInterval(double seconds);
    double getAnimationInterval() const { return animationInterval_; }

    // --- scenes
    // Enters the first scene at once.
    void runWithScene(Scene* scene);
    // The switch happens in the current (or next) frame, after the scheduler step.
    void replaceScene(Scene* scene);
    void pushScene(Scene* scene);
    void popScene();
    Scene* getRunningScene() const { return runningScene_.get(); }

    void pause();
    void resume();
    bool isPaused() const { return paused_; }
    // Asks the driver to finish: it reads isEnded() and leaves its loop.
    void end() { ended_ = true; }
    bool isEnded() const { return ended_; }

    void mainLoop(float dt);
    uint64_t getTotalFrames() const { return totalFrames_; }
    // The sum of every dt given to mainLoop.
    double getTotalTime() const { return totalTime_; }

    // --- services
    Scheduler* getScheduler() const { return scheduler_; }
    ActionManager* getActionManager() const { return actionManager_; }
    TouchDispatcher* getTouchDispatcher() const { return touchDispatcher_; }
    // Not owned; null restores the built-in null renderer.
    void setRenderer(Renderer* renderer);
    Renderer* getRenderer() const { return renderer_; }

    // The device's back and menu keys go to the layers of the running scene that enabled them.
    void dispatchBackKey();
    void dispatchMenuKey();

    // Ends the running scene, clears timers, actions, touch handlers and the
    // caches, drains the pool and restores the defaults: shutdown and tests.
    void reset();

  private:
    Director();
    ~Director() = delete;
    void setNextScene();
    void drawScene();
    void dispatchKey(bool back);

    Size designSize_{480, 320};
    ResolutionPolicy policy_ = ResolutionPolicy::ShowAll;
    Size frameSize_;
    float contentScale_ = 1.0f;
    double animationInterval_ = 1.0 / 60.0;

    RefPtr<Scene> runningScene_;
    RefPtr<Scene> nextScene_;
    std::vector<RefPtr<Scene>> sceneStack_;
    bool popPending_ = false;
    bool paused_ = false;
    bool ended_ = false;
    uint64_t totalFrames_ = 0;
    double totalTime_ = 0;

    Scheduler* scheduler_ = nullptr;
    ActionManager* actionManager_ = nullptr;
    TouchDispatcher* touchDispatcher_ = nullptr;
    NullRenderer nullRenderer_;
    Renderer* renderer_ = nullptr;
};

}  // namespace engine
