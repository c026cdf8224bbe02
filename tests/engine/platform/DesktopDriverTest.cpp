/*
 * Feeds hand-built SDL events and scenes to the desktop driver through an off-screen window, then
 * checks what reaches the layers, the text field and the application. In the two input tests the
 * events are queued before run() starts and a closing SDL_QUIT ends the loop, so results are read
 * only after run() returns. The fixture prepares the shared Director and the window, and each test
 * starts its own scene on that Director. The last test queues no events: it saves a window frame
 * as PNG and compares it with the same scene drawn on a headless surface.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/2d/Layer.h"
#include "engine/2d/LayerColor.h"
#include "engine/2d/Scene.h"
#include "engine/2d/Sprite.h"
#include "engine/base/FileUtils.h"
#include "engine/director/Director.h"
#include "engine/input/TextInput.h"
#include "engine/input/Touch.h"
#include "engine/platform/Application.h"
#include "engine/platform/desktop/DesktopDriver.h"
#include "engine/render/PngWriter.h"
#include "engine/render/SurfaceRenderer.h"
#include "engine/render/Window.h"
#include "engine/ui/TextField.h"

using namespace engine;

namespace {

// Launching is not recorded, so calls holds just the background and foreground changes, in the
// order they came.
class RecordingApp : public Application {
  public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override { calls.push_back("background"); }
    void applicationWillEnterForeground() override { calls.push_back("foreground"); }
    std::vector<std::string> calls;
};

class TouchLayer : public Layer {
  public:
    ENGINE_CREATE_FUNC(TouchLayer);
    bool onTouchBegan(Touch* t) override {
        events.push_back("began " + where(t));
        return true;
    }
    void onTouchMoved(Touch* t) override { events.push_back("moved " + where(t)); }
    void onTouchEnded(Touch* t) override { events.push_back("ended " + where(t)); }
    // Adding 0.5 before the cast rounds non-negative coordinates to the nearest integer, so 239.99
    // from the scaling still reads 240.
    static std::string where(Touch* t) {
        return std::to_string(int(t->getLocation().x + 0.5f)) + "," +
               std::to_string(int(t->getLocation().y + 0.5f));
    }
    std::vector<std::string> events;
};

// SDL_PushEvent returns 1 when the event is queued, 0 when a filter drops it and a negative value
// on error, so comparing with 1 catches both ways of losing an event.
void push(SDL_Event e) {
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

// SDL_Event is a union, so the type decides which member may be filled. The button state of a
// motion event stays zero: a drag can be told from a hover only by the button press that came
// before it.
SDL_Event mouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
    }
    return e;
}

SDL_Event key(SDL_Keycode k) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = k;
    return e;
}

SDL_Event windowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

}  // namespace

// The window driver on SDL's off-screen video driver (EGL, no display): input
// becomes touches in design points, keys and window events reach the game.
class DesktopDriverTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // SDL picks its video driver when video starts, so the variable must be set before the
        // window is created.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        Director* d = Director::getInstance();
        d->reset();
        d->setDesignResolutionSize(480, 320, ResolutionPolicy::ShowAll);
        d->setContentScaleFactor(2.0f);
        // 16:9: bars of 100 pixels left and right of a 1080 × 720 design area.
        window_ = Window::create("test", 1280, 720, 480, 320, 2.0f);
        if (!window_) GTEST_SKIP() << "no off-screen SDL window with GL ES";
    }
    // Runs after a skipped SetUp too, when window_ is null. The Director drops its scene and
    // renderer before the window goes, and the window goes before SDL itself is shut down.
    void TearDown() override {
        Director::getInstance()->reset();
        Director::getInstance()->setRenderer(nullptr);
        window_.reset();
        SDL_Quit();
        unsetenv("SDL_VIDEODRIVER");
    }
    std::unique_ptr<Window> window_;
};

TEST_F(DesktopDriverTest, MouseKeysAndWindowEventsReachTheGame) {
    Scene* scene = Scene::create();
    TouchLayer* layer = TouchLayer::create();
    layer->setTouchEnabled(true);
    layer->setKeypadEnabled(true);
    int backs = 0;
    layer->setBackKeyHandler([&] { ++backs; });
    scene->addChild(layer);
    Director::getInstance()->runWithScene(scene);

    RecordingApp app;
    push(mouse(SDL_MOUSEMOTION, 300, 300));  // not pressed: no touch
    push(mouse(SDL_MOUSEBUTTONDOWN, 640, 360));
    push(mouse(SDL_MOUSEMOTION, 190, 720));
    push(mouse(SDL_MOUSEBUTTONUP, 190, 720));
    push(key(SDLK_ESCAPE));
    push(key(SDLK_BACKSPACE));  // no text field: the back key too
    push(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    push(windowEvent(SDL_WINDOWEVENT_MINIMIZED));  // already in the background
    push(windowEvent(SDL_WINDOWEVENT_RESTORED));
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    push(quit);
    // The scale is min(1280/480, 720/320) = 2.25, and y is turned over because SDL counts from the
    // top. (640, 360) gives (640 - 100) / 2.25 = 240 and (720 - 360) / 2.25 = 160; (190, 720)
    // gives 90 / 2.25 = 40 and 0.
    EXPECT_EQ(DesktopDriver(*window_, &app).run(5.0), 0);

    // Window (640, 360) is the design centre; (190, 720) is the bottom-left area.
    EXPECT_EQ(layer->events, (std::vector<std::string>{"began 240,160", "moved 40,0", "ended 40,0"}));
    EXPECT_EQ(backs, 2);
    EXPECT_EQ(app.calls, (std::vector<std::string>{"background", "foreground"}));
}

TEST_F(DesktopDriverTest, TypedTextAndBackspaceGoToTheEditedField) {
    Scene* scene = Scene::create();
    TextField* field = TextField::create("name", "Arial", 12);
    scene->addChild(field);
    Layer* layer = Layer::create();
    layer->setKeypadEnabled(true);
    int backs = 0;
    layer->setBackKeyHandler([&] { ++backs; });
    scene->addChild(layer);
    Director::getInstance()->runWithScene(scene);
    // The field must be attached before run(), or the queued text would have no field to go to.
    ASSERT_TRUE(field->attachWithIME());

    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::snprintf(text.text.text, sizeof text.text.text, "%s", "abc");
    push(text);
    push(key(SDLK_BACKSPACE));
    push(key(SDLK_RETURN));
    push(key(SDLK_BACKSPACE));  // editing ended: now the back key
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    push(quit);
    DesktopDriver(*window_, nullptr).run(5.0);
    // The text goes from "abc" to "ab" with the first backspace, which the field uses up. Return
    // detaches the field, so only the second backspace reaches the layer and backs is 1.
    EXPECT_EQ(field->getString(), "ab");
    EXPECT_FALSE(field->isAttached());
    EXPECT_EQ(backs, 1);
}

// One renderer behind both: the window's frame and the headless surface's are
// the same pixels.
TEST_F(DesktopDriverTest, WindowFrameEqualsTheHeadlessFrame) {
    // 960 × 640 is exactly twice the design size, so there are no bars and the frame has the same
    // pixel size as the 480 × 320 surface at scale 2 below.
    window_.reset();
    window_ = Window::create("test", 960, 640, 480, 320, 2.0f);
    ASSERT_NE(window_, nullptr);
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B{20, 40, 90, 255}, 480, 320));
    std::vector<uint8_t> px(64 * 64 * 4);
    // Red and blue follow different cycles, so a shifted, mirrored or channel-swapped texture
    // would show. At i = 400 red is 400 % 251 = 149 and blue is 255 - 400 % 199 = 253.
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = uint8_t(i % 251);
        px[i + 1] = 128;
        px[i + 2] = uint8_t(255 - i % 199);
        px[i + 3] = 255;
    }
    Sprite* s = Sprite::createWithTexture(Texture2D::createWithPixels(64, 64, px));
    s->setPosition(130.25f, 90);
    s->setRotation(30);
    s->setOpacity(200);
    scene->addChild(s);
    Director::getInstance()->runWithScene(scene);

    std::string path = testing::TempDir() + "window-frame.png";
    DesktopDriver driver(*window_, nullptr);
    // The screenshot has to be requested before run(). No quit event is queued here, so the 0.2
    // passed to run() is what ends the loop.
    driver.screenshotAt(0.0, path);
    driver.run(0.2);
    std::string bytes;
    std::vector<uint8_t> fromWindow;
    int w = 0, h = 0;
    ASSERT_TRUE(FileUtils::readFile(path, bytes));
    ASSERT_TRUE(PngWriter::decode(bytes, fromWindow, w, h));

    Director::getInstance()->setRenderer(nullptr);
    auto surface = SurfaceRenderer::create(480, 320, 2.0f);
    ASSERT_NE(surface, nullptr);
    surface->beginFrame();
    scene->visit(*surface, AffineTransform::identity(), 1.0f);
    surface->endFrame();
    std::vector<uint8_t> headless;
    ASSERT_TRUE(surface->readPixels(headless));
    ASSERT_EQ(w, surface->pixelWidth());
    ASSERT_EQ(h, surface->pixelHeight());
    EXPECT_TRUE(fromWindow == headless);
    // The surface is local and would be gone before TearDown, so the Director is reset here, while
    // the surface still exists.
    Director::getInstance()->reset();
    surface.reset();
}
