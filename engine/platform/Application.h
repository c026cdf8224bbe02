#pragma once

namespace engine {

// The game's side of the frame: the driver (desktop window, headless runner or
// the phone's host) calls these three at launch, background and foreground.
class Application {
public:
    Application();
    virtual ~Application();

    // Sets up the director and runs the first scene; false aborts the launch.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

    // The one application of the process (the first one constructed).
    static Application* getInstance();

private:
    static Application* instance_;
};

}  // namespace engine
