#pragma once

#include <string>
#include <vector>

namespace engine {
class DesktopDriver;
class SurfaceRenderer;
}  // namespace engine

// Runs an automation script against the director on the virtual clock. One
// command a line; blank lines and lines starting with "#" are skipped. The
// whole script is checked before the first command runs, so a typo on line 40
// fails at once instead of after a long run. See app/README.md.
//
// In a window (setWindowDriver) the frames are the desktop driver's own, paced
// in real time, "shot" writes what the window presents and "phase" names the
// frames the driver's frame report gathers from there on.
class ScriptRunner {
  public:
    struct Command {
        int line = 0;
        std::string name;            // "wait", "tap", "key back" ...
        std::vector<float> numbers;  // numeric arguments
        std::string text;            // type TEXT, shot FILE, dump FILE, tap/wait-for PATH
    };

    // `surface` draws the frames and backs "shot"; null makes "shot" fail.
    explicit ScriptRunner(engine::SurfaceRenderer* surface = nullptr) : surface_(surface) {}
    void setSurface(engine::SurfaceRenderer* surface) { surface_ = surface; }
    // Null goes back to headless frames on the virtual clock.
    static void setWindowDriver(engine::DesktopDriver* driver);

    // False with `error` = "FILE:LINE: message" on the first bad line.
    bool load(const std::string& path, std::string& error);
    bool parse(const std::string& text, const std::string& sourceName, std::string& error);
    // Runs the commands; false with `error` naming the line of the failing command.
    bool run(std::string& error);
    bool quitRequested() const { return quit_; }

    const std::vector<Command>& commands() const { return commands_; }

    // Steps used by the commands, also useful on their own (headless demo).
    static void advance(float seconds);
    bool screenshot(const std::string& path, std::string& error);

  private:
    bool execute(const Command& c, std::string& error);

    engine::SurfaceRenderer* surface_;
    std::vector<Command> commands_;
    std::string source_;
    bool quit_ = false;
};
