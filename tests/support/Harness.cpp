/*
 * Lets a test drive the engine frame by frame against a throwaway folder while it gathers log
 * lines and message boxes. The constructor resets the shared director and redirects global paths
 * and sinks; the destructor resets the director again and takes the sinks back. The time helpers
 * all end in frame(), which hands one time slice to the director's main loop. Touch helpers feed
 * the dispatcher directly, so a press or move has been delivered before the frame that follows it.
 */
#include "support/Harness.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <thread>

#include "engine/2d/Node.h"
#include "engine/2d/Scene.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Dictionary.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/MessageBox.h"
#include "engine/base/Plist.h"
#include "engine/base/Ref.h"
#include "engine/base/UserDefault.h"
#include "engine/director/Director.h"
#include "engine/input/TouchDispatcher.h"

namespace harness {

Harness::Harness() {
    engine::Director::getInstance()->reset();
    std::string pattern = (std::filesystem::temp_directory_path() / "slot-harness-XXXXXX").string();
    // mkdtemp overwrites the X characters in place, so it needs a writable, null-terminated copy
    // of the pattern. On failure dir_ stays empty, and the destructor then removes nothing.
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (char* made = mkdtemp(buf.data())) dir_ = std::string(made) + "/";
    oldContentRoot_ = engine::FileUtils::getContentRoot();
    engine::FileUtils::setWritablePath(dir_);
    engine::UserDefault::shared().setFilePath(dir_ + "UserDefault.plist");
    engine::Log::setSink([this](const std::string& line) { log_.push_back(line); });
    engine::MessageBox::setSink([this](const std::string& message, const std::string& title) {
        messages_.push_back({message, title});
    });
    // Counted last, so objects that the setup above brought to life belong to the baseline.
    baseline_ = engine::Ref::liveObjectCount();
}

Harness::~Harness() {
    engine::Director::getInstance()->reset();
    // Drained after the reset, so objects the ending scene left in the pool go while the sinks and
    // the folder still exist.
    engine::AutoreleasePool::shared().drain();
    // Both sinks capture this and append to members, so they must be taken out before those
    // members are destroyed.
    engine::Log::resetSink();
    engine::MessageBox::resetSink();
    engine::UserDefault::shared().setFilePath("");
    engine::FileUtils::setContentRoot(oldContentRoot_);
    // With an error_code, a file system error during removal is not thrown out of the destructor.
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
}

engine::Director* Harness::director() const {
    return engine::Director::getInstance();
}

void Harness::run(engine::Scene* scene) {
    engine::Director* d = director();
    if (!d->getRunningScene()) {
        d->runWithScene(scene);
    } else {
        d->replaceScene(scene);
        // Zero length: the switch takes place without moving time on for the new scene.
        frame(0);
    }
}

engine::Scene* Harness::scene() const {
    return director()->getRunningScene();
}

void Harness::frame(float dt) {
    director()->mainLoop(dt);
}

void Harness::frames(int count) {
    const float dt = static_cast<float>(director()->getAnimationInterval());
    for (int i = 0; i < count; ++i) frame(dt);
}

bool Harness::framesUntil(const std::function<bool()>& done, double realSeconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
    // The condition is tested before the first frame, so one that already holds runs no frame at
    // all.
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void Harness::step(float seconds) {
    if (seconds <= 0) return;
    const double interval = director()->getAnimationInterval();
    // With an interval of 1/60, 0.5 seconds gives 30 frames; 0.001 seconds rounds to 0 and is
    // raised to 1 below.
    long n = std::lround(seconds / interval);
    frames(static_cast<int>(std::max(1L, n)));
}

void Harness::touchDown(const engine::Point& p) {
    director()->getTouchDispatcher()->touchBegan(touchId_, p);
}

void Harness::touchMove(const engine::Point& p) {
    director()->getTouchDispatcher()->touchMoved(touchId_, p);
}

void Harness::touchUp(const engine::Point& p) {
    director()->getTouchDispatcher()->touchEnded(touchId_, p);
    // Advanced only when a touch ends or is cancelled, so one gesture keeps its id from press to
    // release and the next gets a new one.
    ++touchId_;
}

void Harness::touchCancel(const engine::Point& p) {
    director()->getTouchDispatcher()->touchCancelled(touchId_, p);
    ++touchId_;
}

void Harness::tap(float x, float y) {
    engine::Point p(x, y);
    touchDown(p);
    touchUp(p);
    frames(1);
}

void Harness::drag(const engine::Point& from, const engine::Point& to, float seconds) {
    const double interval = director()->getAnimationInterval();
    // At 1/60, 0.05 seconds gives n = 3 and moves at 1/3, 2/3 and all of the way. The last move
    // therefore reaches `to` before the release, and zero seconds still makes one move.
    int n = std::max(1, static_cast<int>(std::lround(seconds / interval)));
    touchDown(from);
    frames(1);
    for (int i = 1; i <= n; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(n);
        touchMove(engine::Point(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t));
        frames(1);
    }
    touchUp(to);
    frames(1);
}

void Harness::backKey() {
    director()->dispatchBackKey();
    frames(1);
}

engine::Node* Harness::find(engine::Node* root, std::initializer_list<int> tags) {
    engine::Node* n = root;
    for (int tag : tags) {
        // Covers a null root as well as a missing child; with no tags the root itself is returned.
        if (!n) return nullptr;
        n = n->getChildByTag(tag);
    }
    return n;
}

engine::Node* Harness::find(std::initializer_list<int> tags) const {
    return find(scene(), tags);
}

engine::Node* Harness::find(const std::string& tagPath) const {
    engine::Node* n = scene();
    std::stringstream in(tagPath);
    std::string part;
    while (n && std::getline(in, part, '/')) {
        // Skipping empty parts makes "/3//2" equal to "3/2", and an empty path yields the scene.
        if (part.empty()) continue;
        char* end = nullptr;
        long tag = std::strtol(part.c_str(), &end, 10);
        // The whole part must be a number: for "3x" strtol stops at the x, and the result is null.
        if (!end || *end != '\0') return nullptr;
        n = n->getChildByTag(static_cast<int>(tag));
    }
    return n;
}

std::vector<std::string> Harness::logLines() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return log_;
}

void Harness::clearLog() {
    std::lock_guard<std::mutex> lock(mutex_);
    log_.clear();
}

std::vector<Harness::Message> Harness::messages() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return messages_;
}

void Harness::clearMessages() {
    std::lock_guard<std::mutex> lock(mutex_);
    messages_.clear();
}

engine::RefPtr<engine::Dictionary> Harness::flushedSettings() const {
    if (!engine::FileUtils::isFileExist(settingsPath())) return nullptr;
    return engine::Plist::readDictionary(settingsPath());
}

bool Harness::logContains(const std::string& text) const {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const std::string& line : log_) {
        if (line.find(text) != std::string::npos) return true;
    }
    return false;
}

std::string Harness::settingsPath() const {
    return dir_ + "UserDefault.plist";
}

}  // namespace harness
