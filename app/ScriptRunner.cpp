/*
 * Runs an automation script against the game in two passes. parse turns the text into a checked
 * list of commands, then run executes them in order until one fails, a quit command is met or the
 * director ends. Game time passes through step(), one frame at a time, either through the window's
 * driver or, headless, through the director's main loop. The file-level windowDriver decides
 * which, so it has to be set before run; headless screenshots need surface_ instead. Touches, keys
 * and text enter through the engine's own input objects, so the game handles them as a player's.
 */
#include "ScriptRunner.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <thread>

#include "NodePath.h"
#include "SceneDump.h"
#include "engine/2d/AffineTransform.h"
#include "engine/2d/Scene.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/director/Director.h"
#include "engine/input/TextInput.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/desktop/DesktopDriver.h"
#include "engine/render/SurfaceRenderer.h"
#include "host/DesktopHost.h"
#include "host/HostBridge.h"

using engine::Director;

namespace {

// Scripts larger than this are not automation but a mistake.
constexpr size_t kMaxScriptBytes = 4u * 1024u * 1024u;
// No single wait, drag or sync may ask for more than a day.
constexpr float kMaxSeconds = 86400.0f;
// Long enough for a scene switch with its downloads on a slow machine.
constexpr float kDefaultWaitForSeconds = 10.0f;

// Set while a script runs in a window.
engine::DesktopDriver* windowDriver = nullptr;

// The whole word must be a number, so "12px" is refused, as are "nan", "inf" and magnitudes above
// 1e7. On failure `out` keeps its value.
bool toNumber(const std::string& s, float& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    if (end != s.c_str() + s.size() || !std::isfinite(v) || std::fabs(v) > 1e7) return false;
    out = float(v);
    return true;
}

// The carriage return is in the set so that scripts with Windows line ends read the same.
std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// Rounds to the nearest frame: at an interval of 1/60 s, 0.5 s is 30 frames and 0.004 s is none.
int framesFor(float seconds) {
    double interval = Director::getInstance()->getAnimationInterval();
    return int(std::lround(seconds / interval));
}

// Advances the game by one frame. Headless, the frame is given the nominal interval however long
// it really took, so game time does not follow the clock.
void step() {
    if (windowDriver) {
        // Closing the window ends the script as the director's end would.
        if (!windowDriver->frame()) Director::getInstance()->end();
        return;
    }
    Director::getInstance()->mainLoop(float(Director::getInstance()->getAnimationInterval()));
}

// Work that has finished but whose completion still waits in the main thread's queue counts as
// busy too, since the game has not seen its result yet.
bool networkBusy() {
    return engine::BackgroundWork::inFlight() > 0 || engine::MainThreadQueue::shared().pending() > 0;
}

// Searches the scene running now, afresh on each call, so a node pointer is never kept across
// frames in which the scene may change.
engine::Node* findShown(const std::string& pathText) {
    NodePath path;
    std::string ignored;
    if (!path.parse(pathText, ignored)) return nullptr;
    return path.find(Director::getInstance()->getRunningScene());
}

}  // namespace

// The pointer is borrowed: the driver must live as long as it is set here. Null goes back to
// headless frames.
void ScriptRunner::setWindowDriver(engine::DesktopDriver* driver) {
    windowDriver = driver;
}

// The path also serves as the source name, so later messages point at the script's own line.
bool ScriptRunner::load(const std::string& path, std::string& error) {
    std::string text;
    if (!engine::FileUtils::readFile(path, text, kMaxScriptBytes)) {
        error = path + ": cannot read the script (missing, unreadable or larger than 4 MB)";
        return false;
    }
    return parse(text, path, error);
}

// Checks the entire script before any of it runs, so a typo in the last line is reported before
// the first tap. Blank lines and lines starting with "#" are skipped but still counted, which
// keeps the reported line numbers right. Argument counts and ranges are settled here, and execute
// relies on that.
bool ScriptRunner::parse(const std::string& text, const std::string& sourceName, std::string& error) {
    commands_.clear();
    source_ = sourceName;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        std::string line = trim(raw);
        if (line.empty() || line[0] == '#') continue;
        // Drops the commands read so far, so a script with an error cannot be run in part. It
        // returns false so that a caller can write "return fail(...)".
        auto fail = [&](const std::string& why) {
            error = sourceName + ":" + std::to_string(lineNo) + ": " + why;
            commands_.clear();
            return false;
        };
        std::istringstream words(line);
        std::string word;
        words >> word;
        std::vector<std::string> args;
        for (std::string a; words >> a;) args.push_back(a);
        // The text after the command word with its inner spaces intact, for texts and file names;
        // args would lose them. The line is already trimmed, so the word starts at position 0.
        std::string rest = trim(line.substr(word.size()));

        Command c;
        c.line = lineNo;
        c.name = word;
        // Demands exactly `count` numbers. It may leave some in c.numbers when it fails, which
        // does no harm because the callers then abandon the whole script.
        auto numbers = [&](size_t count) {
            if (args.size() != count) return false;
            for (const std::string& a : args) {
                float v = 0;
                if (!toNumber(a, v)) return false;
                c.numbers.push_back(v);
            }
            return true;
        };
        if (word == "wait") {
            if (!numbers(1) || c.numbers[0] < 0 || c.numbers[0] > kMaxSeconds)
                return fail("wait needs SECONDS (a number from 0 to 86400)");
        } else if (word == "sync") {
            // Without an argument the limit is 30 seconds.
            if (args.empty())
                c.numbers.push_back(30.0f);
            else if (!numbers(1) || c.numbers[0] <= 0 || c.numbers[0] > kMaxSeconds)
                return fail("sync takes an optional SECONDS (a number above 0)");
        } else if (word == "tap") {
            float ignored = 0;
            // One word that is not a number is a node path. "tap 240" therefore falls through to
            // the two-number check and gets the usage message. A path leaves c.numbers empty,
            // which is how execute tells the two forms apart.
            if (args.size() == 1 && !toNumber(args[0], ignored)) {
                NodePath path;
                std::string why;
                if (!path.parse(args[0], why)) return fail("tap: " + why);
                c.text = args[0];
            } else if (!numbers(2)) {
                return fail("tap needs X Y (design points) or a node PATH");
            }
        } else if (word == "wait-for") {
            NodePath path;
            std::string why;
            if (args.empty() || args.size() > 2) return fail("wait-for needs PATH and an optional SECONDS");
            if (!path.parse(args[0], why)) return fail("wait-for: " + why);
            c.text = args[0];
            float seconds = kDefaultWaitForSeconds;
            if (args.size() == 2 && (!toNumber(args[1], seconds) || seconds <= 0 || seconds > kMaxSeconds))
                return fail("wait-for takes an optional SECONDS (a number above 0)");
            // The limit is stored even when it is the default, so execute can read n[0] without
            // asking.
            c.numbers.push_back(seconds);
        } else if (word == "drag") {
            // Zero seconds is allowed; execute still spends one frame on the move.
            if (!numbers(5) || c.numbers[4] < 0 || c.numbers[4] > kMaxSeconds)
                return fail("drag needs X1 Y1 X2 Y2 SECONDS");
        } else if (word == "key") {
            if (args.size() != 1 || (args[0] != "back" && args[0] != "enter"))
                return fail("key needs \"back\" or \"enter\"");
            // The argument is folded into the name, so execute compares a single string such as
            // "key back".
            c.name = "key " + args[0];
        } else if (word == "type") {
            if (rest.empty()) return fail("type needs TEXT");
            c.text = rest;
        } else if (word == "phase") {
            if (rest.empty()) return fail("phase needs NAME");
            c.text = rest;
        } else if (word == "shot" || word == "dump") {
            if (rest.empty()) return fail(word + " needs FILE");
            c.text = rest;
        } else if (word == "web") {
            if (rest.empty()) return fail("web needs BUTTON (the value or text of a button of the shown page's form)");
            c.text = rest;
        } else if (word == "store") {
            if (args.size() != 1 || (args[0] != "approve" && args[0] != "cancel"))
                return fail("store needs \"approve\" or \"cancel\"");
            c.name = "store " + args[0];
        } else if (word == "quit") {
            if (!args.empty()) return fail("quit takes no argument");
        } else {
            return fail("unknown command \"" + word + "\"");
        }
        commands_.push_back(c);
    }
    return true;
}

// Stops early once the director has ended, as no more frames should run after that.
void ScriptRunner::advance(float seconds) {
    for (int i = framesFor(seconds); i > 0 && !Director::getInstance()->isEnded(); --i) step();
}

bool ScriptRunner::screenshot(const std::string& path, std::string& error) {
    std::filesystem::path p(path);
    std::error_code ec;
    // A failure to create the directory is not reported here; it shows when the picture cannot be
    // written.
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
    if (windowDriver) {
        // What the window presents next; a file left from before must not pass for it.
        std::filesystem::remove(p, ec);
        windowDriver->screenshotNextFrame(path);
        // The request above is served by the next frame, so one is run now. Whether the file
        // exists afterwards is the test of success.
        step();
        if (!std::filesystem::exists(p, ec)) {
            error = "cannot write the screenshot " + path;
            return false;
        }
        return true;
    }
    // Checked when a picture is asked for, so a script without shots can run with no drawing
    // surface.
    if (!surface_) {
        error = "no drawing surface for a screenshot (OpenGL ES through EGL is unavailable)";
        return false;
    }
    Director* d = Director::getInstance();
    // Draw what the tree is now: input since the last frame may have changed
    // it, and headless frames may not have drawn the screen at all.
    bool wasDrawing = surface_->isScreenDrawing();
    // Switched on for this picture alone; the earlier setting returns after endFrame, so later
    // frames draw or skip drawing as before.
    surface_->setScreenDrawing(true);
    surface_->beginFrame();
    if (engine::Scene* scene = d->getRunningScene())
        scene->visit(*surface_, engine::AffineTransform::identity(), 1.0f);
    surface_->endFrame();
    surface_->setScreenDrawing(wasDrawing);
    if (!surface_->writePng(path)) {
        error = "cannot write the screenshot " + path;
        return false;
    }
    return true;
}

// Carries out one command. It reads n[0] to n[4] without checking the count, so a Command must
// have come through parse. False with `error` set ends the script.
bool ScriptRunner::execute(const Command& c, std::string& error) {
    Director* d = Director::getInstance();
    engine::TouchDispatcher* touches = d->getTouchDispatcher();
    const auto& n = c.numbers;
    if (c.name == "wait") {
        advance(n[0]);
    } else if (c.name == "sync") {
        using Clock = std::chrono::steady_clock;
        // This limit is real time, unlike the frames that "wait" counts, because a server answers
        // by the clock. The cast is needed since fractional seconds do not convert implicitly to
        // the clock's whole ticks.
        auto deadline =
            Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(n[0]));
        // The queue is drained before the counts are read: a completion may start another request,
        // and the wait must then go on. Headless, no frames run inside the loop, so game time
        // stands still until the final step.
        for (;;) {
            // A window keeps drawing while it waits (its frames drain the queue).
            if (!windowDriver) engine::MainThreadQueue::shared().drain();
            if (engine::BackgroundWork::inFlight() == 0 && engine::MainThreadQueue::shared().pending() == 0)
                break;
            if (Clock::now() >= deadline) {
                // Not an error: the script goes on and shows what the game shows for a slow network.
                engine::logWarning("script: sync gave up after %g s with %d requests in flight", double(n[0]),
                                   engine::BackgroundWork::inFlight());
                break;
            }
            if (d->isEnded()) break;
            if (windowDriver)
                step();
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // Completions may have changed the tree; let it settle into a frame.
        step();
    } else if (c.name == "tap") {
        engine::Point at = n.size() == 2 ? engine::Point(n[0], n[1]) : engine::Point();
        if (n.empty()) {
            engine::Node* node = findShown(c.text);
            if (!node) {
                error = "tap: no shown node matches " + c.text;
                return false;
            }
            // The middle of its box as drawn; the touch goes through the dispatcher
            // like a finger's, so whatever covers the node gets it instead.
            const engine::Size& size = node->getContentSize();
            // Taking the middle in the node's own space and then transforming it accounts for
            // scale and rotation: a 100 by 40 node is pressed at its local (50, 20) wherever that
            // lands.
            at = node->nodeToWorldTransform().apply(engine::Point(size.width / 2, size.height / 2));
            engine::Size design = d->getDesignResolutionSize();
            // The edges count as on screen: with a design width of 480, x = 480 is accepted and
            // 480.5 is not.
            if (at.x < 0 || at.y < 0 || at.x > design.width || at.y > design.height) {
                char where[64];
                std::snprintf(where, sizeof where, " (%g, %g)", double(at.x), double(at.y));
                error = "tap: " + c.text + " is off screen at" + where;
                return false;
            }
        }
        // Press and release fall on the same point with no move or frame between them, so a
        // scrolling list sees no drag.
        touches->touchBegan(0, at);
        touches->touchEnded(0, at);
        // One frame, so what the tap started (a menu's call-back, a scene switch) shows in the next shot.
        step();
    } else if (c.name == "web") {
        // Headless, the desktop host's web view has no browser: the page's form
        // is completed over HTTP as pressing that button would.
        auto* desktop = dynamic_cast<host::DesktopHost*>(&host::HostBridge::current());
        // This text stands when the host is not the desktop one, because the button is then never
        // tried.
        std::string why = "the host has no web view to drive";
        if (!desktop || !desktop->pressWebViewButton(c.text, why)) {
            error = "web " + c.text + ": " + why;
            return false;
        }
        step();
    } else if (c.name == "store approve" || c.name == "store cancel") {
        // The desktop store's purchase that waits for the player's answer.
        auto* desktop = dynamic_cast<host::DesktopHost*>(&host::HostBridge::current());
        // Another kind of host and a store with no purchase pending give the same error.
        if (!desktop || !desktop->store().answer(c.name == "store approve")) {
            error = c.name + ": no store purchase is waiting for an answer";
            return false;
        }
        step();
    } else if (c.name == "wait-for") {
        // The tree is searched before the budget is looked at, so a node already shown costs no
        // frame and even a budget of 0 frames gets one look. At 1/60 s per frame, 10 s allows 600
        // frames.
        for (int frames = framesFor(n[0]); !findShown(c.text); --frames) {
            if (frames <= 0 || d->isEnded()) {
                char seconds[32];
                std::snprintf(seconds, sizeof seconds, "%g", double(n[0]));
                error = "wait-for: no shown node matches " + c.text + " after " + seconds + " s";
                return false;
            }
            // While a reply is outstanding frames keep to real time, so SECONDS
            // of game time leave the server as long to answer.
            // (A window's frames keep to real time already.)
            if (networkBusy() && !windowDriver)
                std::this_thread::sleep_for(std::chrono::duration<double>(d->getAnimationInterval()));
            step();
        }
    } else if (c.name == "drag") {
        // At least one frame, which also keeps the division below from dividing by zero.
        int frames = std::max(1, framesFor(n[4]));
        touches->touchBegan(0, engine::Point(n[0], n[1]));
        for (int i = 1; i <= frames; ++i) {
            // A frame runs before each move, so the game sees the finger travel in steps. From x =
            // 100 to 200 in 4 frames the moves are at 125, 150, 175 and 200, and the release
            // follows the last one at once.
            step();
            float t = float(i) / float(frames);
            touches->touchMoved(0, engine::Point(n[0] + (n[2] - n[0]) * t, n[1] + (n[3] - n[1]) * t));
        }
        touches->touchEnded(0, engine::Point(n[2], n[3]));
        step();
    } else if (c.name == "key back") {
        d->dispatchBackKey();
        step();
    } else if (c.name == "key enter") {
        engine::TextInput* input = engine::TextInput::getInstance();
        // Without a field being edited the key would have no receiver, so the script stops here
        // rather than going on with a form left unsent.
        if (!input->isKeyboardShown()) {
            error = "key enter: no text field is being edited";
            return false;
        }
        // A newline stands for the enter key.
        input->insertText("\n");
        step();
    } else if (c.name == "type") {
        engine::TextInput* input = engine::TextInput::getInstance();
        if (!input->isKeyboardShown()) {
            error = "type: no text field is being edited";
            return false;
        }
        // The whole text arrives in one call, not character by character.
        input->insertText(c.text);
        step();
    } else if (c.name == "phase") {
        // Only a window's frames are timed; headless the phase has nothing to name.
        if (windowDriver) windowDriver->beginPhase(c.text);
    } else if (c.name == "shot") {
        return screenshot(c.text, error);
    } else if (c.name == "dump") {
        // No frame is run first, so the dump shows the tree exactly as the previous command left
        // it.
        std::string json = SceneDump::toJson(d->getRunningScene());
        std::filesystem::path p(c.text);
        std::error_code ec;
        if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
        // Written atomically so that a program watching for the file does not read half of it.
        if (!engine::FileUtils::writeFileAtomically(c.text, json)) {
            error = "cannot write the dump " + c.text;
            return false;
        }
    } else if (c.name == "quit") {
        // Sets a flag and nothing more; run looks at it after this command returns.
        quit_ = true;
    }
    return true;
}

// Puts the script name and line before the reason, as in "demo.txt:12: tap: no shown node matches
// ...". Ending through quit or because the game itself ended counts as success, even with commands
// left over.
bool ScriptRunner::run(std::string& error) {
    for (const Command& c : commands_) {
        std::string why;
        if (!execute(c, why)) {
            error = source_ + ":" + std::to_string(c.line) + ": " + why;
            return false;
        }
        if (quit_ || Director::getInstance()->isEnded()) break;
    }
    return true;
}
