/*
 * Runs the frame loop, switches scenes and maps between frame pixels and design points. Scene
 * requests made while a scene is running are stored in nextScene_, and mainLoop() applies them
 * through setNextScene() once the scheduler step is over, so a scene is not torn down in the
 * middle of its own update. The action manager is driven by the scheduler, which is why pausing
 * stops both. The scaling methods derive their results on demand from the design size, frame size
 * and policy, so those can be set in any order.
 */
#include "engine/director/Director.h"

#include <algorithm>
#include <atomic>

#include "engine/2d/Layer.h"
#include "engine/2d/Scene.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/2d/TextureCache.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/base/NotificationCenter.h"
#include "engine/director/Scheduler.h"
#include "engine/input/TextInput.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/render/TextureObserver.h"

namespace engine {

namespace {
// Lets getInstanceIfExists() look for the director without building one.
std::atomic<Director*> instance{nullptr};
}

Director* Director::getInstance() {
    // Built once and never destroyed: nodes that outlive main() may still deregister from it.
    static Director* director = [] {
        auto* d = new Director();
        instance.store(d);
        return d;
    }();
    return director;
}

Director* Director::getInstanceIfExists() {
    return instance.load();
}

Director::Director()
    : scheduler_(new Scheduler()),
      actionManager_(new ActionManager()),
      touchDispatcher_(new TouchDispatcher()),
      renderer_(&nullRenderer_) {
    scheduler_->scheduleUpdate([am = actionManager_](float dt) { am->update(dt); }, actionManager_,
                               Scheduler::kPrioritySystem, false);
}

void Director::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    if (width <= 0 || height <= 0) return;
    designSize_ = Size(width, height);
    policy_ = policy;
}

void Director::setFrameSize(float width, float height) {
    if (width <= 0 || height <= 0) return;
    frameSize_ = Size(width, height);
}

Size Director::getFrameSize() const {
    // Headless runs have no window: the frame is the design area at the content scale.
    if (frameSize_.width <= 0 || frameSize_.height <= 0) return getWinSizeInPixels();
    return frameSize_;
}

Size Director::getWinSizeInPixels() const {
    return Size(designSize_.width * contentScale_, designSize_.height * contentScale_);
}

// With a 480x320 design in a 960x720 frame the ratios are 2 and 2.25. ShowAll takes 2, so the
// whole design fits; NoBorder takes 2.25, so the frame is filled and the design is cropped.
float Director::getScaleX() const {
    Size f = getFrameSize();
    float sx = f.width / designSize_.width;
    float sy = f.height / designSize_.height;
    switch (policy_) {
        case ResolutionPolicy::ShowAll:
            return std::min(sx, sy);
        case ResolutionPolicy::NoBorder:
            return std::max(sx, sy);
        case ResolutionPolicy::ExactFit:
            return sx;
    }
    return sx;
}

float Director::getScaleY() const {
    if (policy_ == ResolutionPolicy::ExactFit) return getFrameSize().height / designSize_.height;
    return getScaleX();
}

// Centres the scaled design area. In a 960x720 frame with a 480x320 design, ShowAll gives 960x640
// at (0, 40), leaving bars above and below; NoBorder gives 1080x720 at (-60, 0), so the origin can
// be negative.
Rect Director::getViewportRect() const {
    Size f = getFrameSize();
    float w = designSize_.width * getScaleX();
    float h = designSize_.height * getScaleY();
    return Rect((f.width - w) / 2, (f.height - h) / 2, w, h);
}

Size Director::getVisibleSize() const {
    if (policy_ != ResolutionPolicy::NoBorder) return designSize_;
    // Under NoBorder part of the design lies outside the frame: 960x720 at scale 2.25 shows about
    // 426.7x320 of a 480x320 design, starting at x = 26.7.
    Size f = getFrameSize();
    return Size(f.width / getScaleX(), f.height / getScaleY());
}

Point Director::getVisibleOrigin() const {
    if (policy_ != ResolutionPolicy::NoBorder) return Point();
    Size v = getVisibleSize();
    return Point((designSize_.width - v.width) / 2, (designSize_.height - v.height) / 2);
}

Point Director::convertToDesign(const Point& framePixel) const {
    Size f = getFrameSize();
    Rect vp = getViewportRect();
    // Flips y before removing the viewport offset, as the viewport counts from the bottom. Pixels
    // in the bars fall outside the design: under ShowAll with a 480x320 design, pixel (0, 0) of a
    // 960x720 frame becomes (0, 340).
    float yUp = f.height - framePixel.y;
    return Point((framePixel.x - vp.origin.x) / getScaleX(), (yUp - vp.origin.y) / getScaleY());
}

void Director::setContentScaleFactor(float scale) {
    if (scale > 0) contentScale_ = scale;
}

void Director::setAnimationInterval(double seconds) {
    if (seconds > 0) animationInterval_ = seconds;
}

void Director::runWithScene(Scene* scene) {
    if (!scene) return;
    if (runningScene_) {
        replaceScene(scene);
        return;
    }
    runningScene_ = scene;
    scene->onEnter();
    scene->onEnterTransitionDidFinish();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) return;
    if (!runningScene_) {
        runWithScene(scene);
        return;
    }
    // A single slot: the last request before the switch wins.
    nextScene_ = scene;
    popPending_ = false;
}

void Director::pushScene(Scene* scene) {
    if (!scene) return;
    if (!runningScene_) {
        runWithScene(scene);
        return;
    }
    // Being on the stack is what makes setNextScene() skip cleanup() for this scene.
    sceneStack_.push_back(runningScene_);
    nextScene_ = scene;
    popPending_ = false;
}

void Director::popScene() {
    // With nothing to return to, popping the last scene asks the driver to finish, and the scene
    // stays running.
    if (sceneStack_.empty()) {
        end();
        return;
    }
    nextScene_ = sceneStack_.back();
    sceneStack_.pop_back();
    popPending_ = true;
}

void Director::setNextScene() {
    // The request is moved out first, so one made by the callbacks below survives for the next
    // frame. The local references keep both scenes alive until the switch is complete.
    RefPtr<Scene> next = nextScene_;
    nextScene_ = nullptr;
    RefPtr<Scene> old = runningScene_;
    bool stays = std::find(sceneStack_.begin(), sceneStack_.end(), old) != sceneStack_.end();
    if (old) {
        old->onExit();
        // A scene left on the push stack keeps its timers and actions for when it comes back.
        if (!stays) old->cleanup();
    }
    runningScene_ = next;
    if (next) {
        next->onEnter();
        next->onEnterTransitionDidFinish();
    }
    popPending_ = false;
}

void Director::pause() {
    paused_ = true;
}

void Director::resume() {
    paused_ = false;
}

void Director::setRenderer(Renderer* renderer) {
    renderer_ = renderer ? renderer : &nullRenderer_;
    // Textures must talk to the same renderer that draws the frames, so the two are changed
    // together.
    TextureObserver::setRenderer(renderer_);
}

void Director::drawScene() {
    renderer_->beginFrame();
    if (runningScene_) runningScene_->visit(*renderer_, AffineTransform::identity(), 1.0f);
    renderer_->endFrame();
}

void Director::mainLoop(float dt) {
    if (dt < 0) dt = 0;
    MainThreadQueue::shared().drain();
    // Pausing skips just this step: posted closures, scene changes and drawing go on, and dt still
    // counts towards the total time.
    if (!paused_) scheduler_->update(dt);
    if (nextScene_) setNextScene();
    drawScene();
    AutoreleasePool::shared().drain();
    ++totalFrames_;
    totalTime_ += dt;
}

void Director::dispatchKey(bool back) {
    if (!runningScene_) return;
    // Collect first: a handler may change the tree (open or close a dialog).
    std::vector<RefPtr<Layer>> layers;
    // An explicit stack walks the tree parent first. Children are pushed in reverse so that the
    // first is popped first: a root with children A and B, where A holds A1, is visited as root,
    // A, A1, B.
    std::vector<Node*> stack{runningScene_.get()};
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        if (auto* layer = dynamic_cast<Layer*>(n)) {
            if (layer->isKeypadEnabled() && layer->isRunning()) layers.emplace_back(layer);
        }
        const auto& children = n->getChildren();
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
    }
    for (auto& layer : layers) {
        // Checked again because an earlier handler may have disabled this layer or taken it out of
        // the scene; the RefPtr keeps it valid either way.
        if (!layer->isKeypadEnabled() || !layer->isRunning()) continue;
        if (back)
            layer->keyBackClicked();
        else
            layer->keyMenuClicked();
    }
}

void Director::dispatchBackKey() {
    dispatchKey(true);
}

void Director::dispatchMenuKey() {
    dispatchKey(false);
}

void Director::reset() {
    nextScene_ = nullptr;
    sceneStack_.clear();
    if (runningScene_) {
        RefPtr<Scene> old = runningScene_;
        runningScene_ = nullptr;
        old->onExit();
        old->cleanup();
    }
    // Leftover closures run and pooled objects are released before the services and caches are
    // emptied.
    MainThreadQueue::shared().drain();
    AutoreleasePool::shared().drain();
    touchDispatcher_->removeAllDelegates();
    actionManager_->removeAllActions();
    scheduler_->unscheduleAll();
    scheduler_->setTimeScale(1.0f);
    // unscheduleAll() also dropped the action manager's update, so it is registered again as in
    // the constructor; without it no action would advance after a reset.
    scheduler_->scheduleUpdate([am = actionManager_](float dt) { am->update(dt); }, actionManager_,
                               Scheduler::kPrioritySystem, false);
    NotificationCenter::getInstance()->removeAllObservers();
    TextInput::getInstance()->reset();
    SpriteFrameCache::getInstance()->removeSpriteFrames();
    TextureCache::getInstance()->removeAllTextures();
    // Drains again for objects autoreleased while the services and caches were being cleared.
    AutoreleasePool::shared().drain();
    // These repeat the member initialisers of the class; a changed default has to be changed in
    // both places.
    designSize_ = Size(480, 320);
    policy_ = ResolutionPolicy::ShowAll;
    frameSize_ = Size();
    contentScale_ = 1.0f;
    animationInterval_ = 1.0 / 60.0;
    paused_ = false;
    ended_ = false;
    totalFrames_ = 0;
    totalTime_ = 0;
    setRenderer(nullptr);
}

}  // namespace engine
