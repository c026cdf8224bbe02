#pragma once

#include <functional>
#include <initializer_list>
#include <mutex>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"

namespace engine {
class Dictionary;
class Director;
class Node;
class Scene;
}  // namespace engine

namespace harness {

// Drives the engine headless for a test. Constructing one resets the global
// state (director, caches, touch handlers, timers, notification observers),
// points the writable directory and the settings store at a fresh temporary
// folder, and records the log and the message box; the destructor resets
// everything again and removes the folder.
//
// The destructor ends the running scene, so anything the scene's callbacks
// write into must be declared before the Harness (it then outlives it).
//
// Time only moves through step()/frames(): step(s) runs round(s / interval)
// frames of the director's frame interval, so tests are exact and fast.
class Harness {
  public:
    struct Message {
        std::string message;
        std::string title;
    };

    Harness();
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    engine::Director* director() const;
    // Runs the scene (the first one at once; later ones replace the running
    // scene and one frame is run so the switch happens).
    void run(engine::Scene* scene);
    engine::Scene* scene() const;

    // Frames of the frame interval covering `seconds` (at least one when seconds > 0).
    void step(float seconds);
    void frames(int count);
    // One frame of an arbitrary length.
    void frame(float dt);
    // Frames of the frame interval, with a millisecond of real time between
    // them for sockets and workers, until `done` (true) or `realSeconds` pass (false).
    bool framesUntil(const std::function<bool()>& done, double realSeconds = 20);

    // Touches in design points; each delivers the events and then runs one frame.
    void tap(float x, float y);
    void tap(const engine::Point& p) { tap(p.x, p.y); }
    // Presses at `from`, moves in a straight line over `seconds` (one move per frame), releases at `to`.
    void drag(const engine::Point& from, const engine::Point& to, float seconds);
    void touchDown(const engine::Point& p);
    void touchMove(const engine::Point& p);
    void touchUp(const engine::Point& p);
    void touchCancel(const engine::Point& p);
    void backKey();

    // Follows tags from the running scene: "3/2" is the child tagged 2 of the
    // scene's child tagged 3. Null when a step is missing.
    engine::Node* find(const std::string& tagPath) const;
    engine::Node* find(std::initializer_list<int> tags) const;
    static engine::Node* find(engine::Node* root, std::initializer_list<int> tags);

    // Copies: worker threads (network, downloads) may log while a test reads.
    std::vector<std::string> logLines() const;
    bool logContains(const std::string& text) const;
    void clearLog();
    std::vector<Message> messages() const;
    void clearMessages();

    // The temporary writable directory (ends with "/") and the settings file in it.
    const std::string& dataDir() const { return dir_; }
    std::string settingsPath() const;
    // What the settings store last flushed to disk (null when it never did):
    // proves a value reached the file, not just memory.
    engine::RefPtr<engine::Dictionary> flushedSettings() const;

    // Objects alive when the harness was made; after a test's scene is gone
    // and the pool drained, Ref::liveObjectCount() should be back to it.
    long baselineObjects() const { return baseline_; }

  private:
    mutable std::mutex mutex_;
    std::string dir_;
    std::string oldContentRoot_;
    std::vector<std::string> log_;
    std::vector<Message> messages_;
    long baseline_ = 0;
    int touchId_ = 1;
};

}  // namespace harness
