// slotgame: the desktop program. Opens the game in a window when there is a
// display, runs it headless otherwise (or with --headless), and runs
// automation scripts on the virtual clock. See app/README.md.
#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "GameEntry.h"
#include "PlayMachine.h"
#include "ScriptRunner.h"
#include "engine/audio/SdlSoundPlayer.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/base/MessageBox.h"
#include "engine/base/UserDefault.h"
#include "engine/director/Director.h"
#include "engine/platform/Application.h"
#include "engine/platform/desktop/DesktopDriver.h"
#include "engine/render/SurfaceRenderer.h"
#include "engine/render/TtfRasterizer.h"
#include "engine/render/Window.h"
#include "host/DesktopHost.h"
#include "host/HostBridge.h"

#ifndef SLOT_DEFAULT_CONTENT_DIR
// A build that defines SLOT_DEFAULT_CONTENT_DIR itself takes precedence. This fallback is a
// relative path, so it depends on the directory the program is started from.
#define SLOT_DEFAULT_CONTENT_DIR "content/package"
#endif

namespace {

// The settings key under which the game finds the server's base URL.
const char* kServerUrlKey = "ServerBaseURL";
// Names the per-user data directory when --data-dir is not given. Changing it sends such runs to a
// different directory, and what earlier runs wrote stays behind in the old one.
const char* kAppFolder = "com.marigold.Game";
// Every line at every level, in the data directory.
const char* kLogFile = "slotgame.log";

// What the command line asked for. An empty string means "not given", which is why the parser
// refuses empty values. main() fills in dataDir later when it is still empty.
struct Options {
    bool headless = false;
    bool window = false;
    bool verbose = false;
    std::string dataDir, contentDir = SLOT_DEFAULT_CONTENT_DIR, script, screenshot, serverUrl, frameReport;
    // 0 means no machine was asked for; the parser accepts only 1 and up.
    int playMachine = 0;
    // Read only when playMachine is positive.
    std::string user, password;
    // storeAnswer stays text here. The parser checks it and installDesktopHost() turns it into the
    // store's own type.
    std::string storeKey, storeAnswer = "ask";
};

// Goes to stdout for --help and to stderr after a bad command line. The four %s in the text take
// the trailing arguments in order, so a new placeholder needs its argument at the matching
// position.
void usage(FILE* to) {
    std::fprintf(to,
                 "usage: slotgame [--headless | --window] [--data-dir DIR] [--content DIR] [--script FILE]\n"
                 "                [--screenshot FILE] [--server-url URL] [--frame-report FILE]\n"
                 "                [--play-machine N [--user NAME --password PW]] [--verbose]\n"
                 "                [--store-key FILE] [--store-answer ask|approve|cancel]\n"
                 "  --headless         no window even when a display exists\n"
                 "  --window           run the script in the window, in real time (a display)\n"
                 "  --data-dir DIR     writable directory (default: the user's data directory/%s)\n"
                 "  --content DIR      packaged content root (default: %s)\n"
                 "  --script FILE      run an automation script headless, then exit\n"
                 "  --screenshot FILE  a PNG of the last frame (in a window: of the frame after 1 s)\n"
                 "  --server-url URL   game server base URL, stored in the settings\n"
                 "  --frame-report FILE  in a window: each phase's frame rates and times, JSON\n"
                 "  --play-machine N   sign in (as NAME, or as this device's guest) and open machine N;\n"
                 "                     headless without a script: a demo with screenshots\n"
                 "  --verbose          the game's debug lines on the console too (always in DIR/%s)\n"
                 "  --store-key FILE   the desktop store's signing key, PEM (default: %s)\n"
                 "  --store-answer A   who answers a store purchase: ask (a dialog in the window, the\n"
                 "                     script's store command headless), approve or cancel\n",
                 kAppFolder, SLOT_DEFAULT_CONTENT_DIR, kLogFile,
                 host::DesktopStore::defaultSigningKeyFile().c_str());
}

// Returns false after printing the one line that says what is wrong; main() then adds the usage
// text and exits with 2. An option given twice keeps its last value.
bool parseOptions(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the next argument as the option's value and moves the loop's own index past it.
        // With "--script a.txt" at positions 1 and 2, i becomes 2 here and the loop goes on at 3.
        // The next argument is taken whatever it looks like, so "--script --window" names a script
        // called "--window".
        auto value = [&](std::string& into) {
            if (i + 1 >= argc || std::string(argv[i + 1]).empty()) {
                std::fprintf(stderr, "slotgame: %s needs a value\n", a.c_str());
                return false;
            }
            into = argv[++i];
            return true;
        };
        if (a == "--headless")
            o.headless = true;
        else if (a == "--window")
            o.window = true;
        else if (a == "--verbose")
            o.verbose = true;
        else if (a == "--data-dir") {
            if (!value(o.dataDir)) return false;
        } else if (a == "--content") {
            if (!value(o.contentDir)) return false;
        } else if (a == "--script") {
            if (!value(o.script)) return false;
        } else if (a == "--screenshot") {
            if (!value(o.screenshot)) return false;
        } else if (a == "--server-url") {
            if (!value(o.serverUrl)) return false;
        } else if (a == "--frame-report") {
            if (!value(o.frameReport)) return false;
        } else if (a == "--play-machine") {
            std::string n;
            if (!value(n)) return false;
            // atoi gives 0 for text that does not start with a number, so "abc" is refused by the
            // same test as "0" and "-3".
            o.playMachine = std::atoi(n.c_str());
            if (o.playMachine < 1) {
                std::fprintf(stderr, "slotgame: --play-machine needs a machine number from 1\n");
                return false;
            }
        } else if (a == "--store-key") {
            if (!value(o.storeKey)) return false;
        } else if (a == "--store-answer") {
            // Only tests that the word is valid; the parsed result is dropped and the text is kept
            // in the options.
            host::DesktopStore::Answer answer;
            if (!value(o.storeAnswer)) return false;
            if (!host::DesktopStore::parseAnswer(o.storeAnswer, answer)) {
                std::fprintf(stderr, "slotgame: --store-answer takes ask, approve or cancel\n");
                return false;
            }
        } else if (a == "--user") {
            if (!value(o.user)) return false;
        } else if (a == "--password") {
            if (!value(o.password)) return false;
        } else if (a == "--help" || a == "-h") {
            // Leaves from inside the parser, before any directory, log or setting is touched.
            usage(stdout);
            std::exit(0);
        } else {
            std::fprintf(stderr, "slotgame: unknown option %s\n", a.c_str());
            return false;
        }
    }
    // Tested after the loop so that the order of the options does not matter. Headless runs that
    // come about in other ways, such as a missing display, are caught in main().
    if (o.headless && (o.window || !o.frameReport.empty())) {
        std::fprintf(stderr, "slotgame: --headless draws no window: no --window, no --frame-report\n");
        return false;
    }
    return true;
}

// The window's purchase dialog: the desktop store asks before it sells.
bool confirmInWindow(const std::string& productId) {
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "Cancel"},
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Buy"},
    };
    // Needs to be a named variable: the box stores only the pointer, which has to stay valid until
    // the dialog closes.
    const std::string text = "Buy " + productId + "?\n(The desktop store takes no money.)";
    // Zeroed so that the fields not set below, the parent window and the colour scheme, are null
    // and SDL uses its defaults.
    SDL_MessageBoxData box{};
    box.flags = SDL_MESSAGEBOX_INFORMATION;
    box.title = "Store";
    box.message = text.c_str();
    box.numbuttons = 2;
    box.buttons = buttons;
    // Starts at the Cancel id. Only a dialog that was shown and ended with button 1 counts as a
    // purchase; an SDL error or a box closed in another way refuses it.
    int pressed = 0;
    return SDL_ShowMessageBox(&box, &pressed) == 0 && pressed == 1;
}

// The desktop host with its store set up from the options.
void installDesktopHost(const Options& o, bool window) {
    // Builds a fresh set of options on each call, so main() can call this a second time to replace
    // a host that was set up for a window.
    host::DesktopHost::Options options;
    options.store.signingKeyFile = o.storeKey.empty() ? host::DesktopStore::defaultSigningKeyFile() : o.storeKey;
    // The result can be ignored because the text is either the default or a word parseOptions()
    // has already accepted.
    host::DesktopStore::parseAnswer(o.storeAnswer, options.store.answer);
    if (window) options.store.confirm = confirmInWindow;
    host::HostBridge::install(std::make_unique<host::DesktopHost>(options));
}

// Looks only at whether an X11 or Wayland display is named and not empty. It does not connect, so
// opening the window can still fail afterwards, and main() handles that case separately.
bool hasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

}  // namespace

// Returns 2 for a command line that was refused, 1 when setup, a script or an output file fails,
// and otherwise 0 or the status the window's driver ends with.
int main(int argc, char** argv) {
    Options o;
    if (!parseOptions(argc, argv, o)) {
        usage(stderr);
        return 2;
    }
    // A script runs headless on the virtual clock unless --window asks for the window's real frames.
    // --window leaves the choice to SDL, so its off-screen video driver (SDL_VIDEODRIVER) serves too.
    bool headless = o.headless || (!o.script.empty() && !o.window) || (!o.window && !hasDisplay());
    // The parser has already refused --headless together with --frame-report, so this run is
    // headless either because of a script without --window or because there is no display. Whether
    // a script was given tells the two apart for the message.
    if (headless && !o.frameReport.empty()) {
        std::fprintf(stderr, "slotgame: --frame-report times a window's frames and this run has none%s\n",
                     o.script.empty() ? " (no display)" : " (a script needs --window)");
        return 1;
    }
    // Headless runs and CI have no sound card; SDL's dummy driver keeps the mixer working.
    if (headless) setenv("SDL_AUDIODRIVER", "dummy", 0);

    // The directory has to exist before it becomes the writable path, because the log file is
    // opened in it right after.
    if (o.dataDir.empty()) o.dataDir = engine::FileUtils::defaultUserDataDirectory(kAppFolder);
    if (!engine::FileUtils::createDirectory(o.dataDir)) {
        std::fprintf(stderr, "slotgame: cannot create the data directory %s\n", o.dataDir.c_str());
        return 1;
    }
    engine::FileUtils::setWritablePath(o.dataDir);
    if (o.verbose) engine::Log::setConsoleLevel(engine::LogLevel::Debug);
    // The name is appended without a separator, as "screenshots/" is further down, so both rely on
    // the writable path ending in one.
    engine::Log::openFile(engine::FileUtils::getWritablePath() + kLogFile);
    // Only a warning: the run goes on with the content root set to the missing directory.
    if (!engine::FileUtils::isDirectoryExist(o.contentDir))
        std::fprintf(stderr, "slotgame: content directory %s does not exist\n", o.contentDir.c_str());
    engine::FileUtils::setContentRoot(o.contentDir);
    if (!o.serverUrl.empty()) {
        // Stored and flushed before the application is created, so the game finds the address when
        // it launches. Later runs that leave the option out still use the stored value.
        engine::UserDefault::shared().setStringForKey(kServerUrlKey, o.serverUrl);
        engine::UserDefault::shared().flush();
    }

    // A script in a window answers purchases and dialogs as headless: no modal box waits for a hand.
    installDesktopHost(o, !headless && o.script.empty());

    // Stays null without a script, and the code below tests it to choose between a script and a
    // normal run. Loading it here reports a bad script before sound, text or the game are started.
    std::unique_ptr<ScriptRunner> runner;
    if (!o.script.empty()) {
        runner.reset(new ScriptRunner);
        std::string error;
        if (!runner->load(o.script, error)) {
            std::fprintf(stderr, "slotgame: %s\n", error.c_str());
            return 1;
        }
    }

    // main() owns the player and the rasterizer while the engine gets plain pointers. The end of
    // main() therefore clears each pointer before it frees the object.
    auto sound = std::make_unique<engine::SdlSoundPlayer>();
    engine::SoundPlayer::setInstance(sound.get());
    auto text = std::make_unique<engine::TtfRasterizer>();
    engine::TextRasterizer::install(text.get());

    engine::Director* director = engine::Director::getInstance();
    director->setDesignResolutionSize(480, 320, engine::ResolutionPolicy::ShowAll);
    director->setContentScaleFactor(2.0f);
    std::unique_ptr<engine::Application> app(createGameApplication());
    if (!app->applicationDidFinishLaunching()) {
        std::fprintf(stderr, "slotgame: the game refused to launch\n");
        return 1;
    }
    if (o.playMachine > 0) PlayMachine::start(o.playMachine, o.user, o.password);
    // Read back after the launch instead of repeating the constants. With 480 x 320 and a scale of
    // 2 the window or surface is 960 x 640 pixels.
    engine::Size design = director->getDesignResolutionSize();
    float scale = director->getContentScaleFactor();

    std::unique_ptr<engine::Window> window;
    if (!headless) {
        window = engine::Window::create("Slots", int(design.width * scale), int(design.height * scale),
                                        design.width, design.height, scale);
        // A window that was asked for, directly or through a frame report, is a failure when it
        // cannot be opened. Without such a request the run falls back to headless.
        if (!window && (o.window || !o.frameReport.empty())) {
            std::fprintf(stderr, "slotgame: no window could be opened\n");
            return 1;
        }
        if (!window) {
            std::fprintf(stderr, "slotgame: no window; running headless\n");
            // The host installed earlier has the window's purchase dialog, since this path is
            // reached only without a script. Installing it again without the dialog keeps a
            // headless run from opening a modal box.
            installDesktopHost(o, false);
        }
        // From here on exactly one of the two holds: there is a window, or the run is headless.
        headless = !window;
    }
    std::unique_ptr<engine::SurfaceRenderer> surface;
    if (headless) {
        surface = engine::SurfaceRenderer::create(design.width, design.height, scale);
        if (surface) {
            director->setFrameSize(float(surface->pixelWidth()), float(surface->pixelHeight()));
            director->setRenderer(surface.get());
            // Nobody looks at headless frames: they run at the speed of the game's
            // logic, and shots draw the scene when they are taken.
            surface->setScreenDrawing(false);
        } else {
            std::fprintf(stderr,
                         "slotgame: no OpenGL ES surface; drawing nothing, screenshots unavailable\n");
            // Without a surface the director still needs a frame size for its layout, so it gets
            // the one a surface would have been asked for.
            director->setFrameSize(design.width * scale, design.height * scale);
        }
    }

    int status = 0;
    if (window) {
        // The game's dialogs ("Purchase successful", server errors) are the
        // platform's modal message box: in a window, SDL's, over the window.
        // A box asked for on another thread is shown by the main thread.
        // A script in a window leaves them in the log, as headless.
        SDL_Window* handle = window->sdlWindow();
        // Captured by value while still on the main thread, so the sink can compare it with
        // whichever thread calls it.
        const std::thread::id mainThread = std::this_thread::get_id();
        if (!runner)
            engine::MessageBox::setSink([handle, mainThread](const std::string& message, const std::string& title) {
                engine::logInfo("[message box] %s: %s", title.c_str(), message.c_str());
                // Copies the message and title, because the sink receives references that may be
                // gone by the time the queue runs this. On the main thread the box blocks the
                // caller until it is closed; from another thread the call returns at once.
                auto show = [handle, message, title] {
                    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), message.c_str(), handle);
                };
                if (std::this_thread::get_id() == mainThread)
                    show();
                else
                    engine::MainThreadQueue::shared().post(show);
            });
        // Lives only inside this branch, so it is destroyed before the window and the application
        // it refers to.
        engine::DesktopDriver driver(*window, app.get());
        if (!o.screenshot.empty()) driver.screenshotAt(1.0, o.screenshot);
        driver.recordFrames(!o.frameReport.empty());
        if (runner) {
            ScriptRunner::setWindowDriver(&driver);
            std::string error;
            if (!runner->run(error)) {
                std::fprintf(stderr, "slotgame: %s\n", error.c_str());
                status = 1;
            }
            // Reached after a failed script too, as the failure above only sets the status. The
            // runner keeps this pointer in static state, so it has to be cleared before the driver
            // goes out of scope.
            ScriptRunner::setWindowDriver(nullptr);
        } else {
            status = driver.run();
        }
        // Written even when the script failed; a successful write leaves the earlier status 1 in
        // place.
        if (!o.frameReport.empty()) {
            const std::string report = driver.frameReport();
            if (engine::FileUtils::writeFileAtomically(o.frameReport, report)) {
                std::printf("slotgame: wrote the frame report %s\n", o.frameReport.c_str());
            } else {
                std::fprintf(stderr, "slotgame: cannot write the frame report %s\n", o.frameReport.c_str());
                status = 1;
            }
        }
    } else {
        // A runner with no commands, used only for its screenshot function. The surface may be
        // null, in which case each shot fails with an error.
        ScriptRunner shots(surface.get());
        std::string error;
        if (runner) {
            // The runner was created before any surface existed, so it gets its surface only now.
            runner->setSurface(surface.get());
            if (!runner->run(error)) {
                std::fprintf(stderr, "slotgame: %s\n", error.c_str());
                status = 1;
            }
        } else if (o.playMachine > 0 && o.screenshot.empty()) {
            // Runs only without --screenshot. With it, the last branch advances one second and the
            // single picture is taken after the branches.
            if (!PlayMachine::runHeadlessDemo(shots, engine::FileUtils::getWritablePath() + "screenshots/",
                                              20, error)) {
                std::fprintf(stderr, "slotgame: %s\n", error.c_str());
                status = 1;
            }
        } else if (o.screenshot.empty()) {
            // The demo: a few seconds of the game with a picture early and late.
            std::string dir = engine::FileUtils::getWritablePath() + "screenshots/";
            // The two steps add up: the first picture is taken at 1 s of virtual time, the second
            // at 6 s.
            ScriptRunner::advance(1.0f);
            if (shots.screenshot(dir + "demo-1.png", error))
                std::printf("slotgame: wrote %sdemo-1.png\n", dir.c_str());
            ScriptRunner::advance(5.0f);
            if (shots.screenshot(dir + "demo-2.png", error))
                std::printf("slotgame: wrote %sdemo-2.png\n", dir.c_str());
            // A picture that could not be made is reported but leaves the status at 0, so the demo
            // also succeeds where no surface is available.
            if (!error.empty()) std::fprintf(stderr, "slotgame: %s\n", error.c_str());
        } else {
            ScriptRunner::advance(1.0f);
        }
        // Also covers scripts, whose picture shows the state after the last command. It is skipped
        // after a failure so that the first error decides the outcome.
        if (status == 0 && !o.screenshot.empty()) {
            if (!shots.screenshot(o.screenshot, error)) {
                std::fprintf(stderr, "slotgame: %s\n", error.c_str());
                status = 1;
            }
        }
    }

    // The sink holds the SDL window's handle, so it has to go before the window does.
    engine::MessageBox::resetSink();
    // Scenes and caches go while the renderer that holds their GPU copies still exists.
    director->reset();
    // The director has only a plain pointer to the surface, which is cleared before the surface is
    // freed.
    director->setRenderer(nullptr);
    app.reset();
    surface.reset();
    window.reset();
    engine::TextRasterizer::install(nullptr);
    text.reset();
    engine::SoundPlayer::setInstance(nullptr);
    sound.reset();
    // Comes after the window and the sound player are gone, since both rely on SDL. The log closes
    // last so that messages from the teardown can still reach the file.
    SDL_Quit();
    engine::Log::closeFile();
    return status;
}
