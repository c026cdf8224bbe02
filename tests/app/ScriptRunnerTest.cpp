/*
 * Covers the script runner in two halves. The plain tests parse text into commands and check
 * names, arguments, defaults and error messages without running anything. The ScriptRunTest
 * fixture then sets up a Director, with a rendering surface where one can be created, and runs
 * scripts against small scenes, looking at callbacks, elapsed Director time, decoded screenshots
 * and dumps. A runner is used by parsing first and running after, and one runner can be given a
 * new script once the last has ended.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ScriptRunner.h"
#include "engine/2d/Label.h"
#include "engine/2d/LayerColor.h"
#include "engine/2d/RenderTexture.h"
#include "engine/2d/Scene.h"
#include "engine/2d/Sprite.h"
#include "engine/base/FileUtils.h"
#include "engine/director/Director.h"
#include "engine/render/PngWriter.h"
#include "engine/render/SurfaceRenderer.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemLabel.h"
#include "engine/ui/TextField.h"

using namespace engine;

TEST(ScriptRunnerTest, ErrorsNameTheLine) {
    struct Case {
        std::string script;
        int line;
        std::string words;
    };
    // Numbers must be whole words and finite, which is why "1s" and "nan" are refused. Required
    // counts are strict too: four numbers are too few for `drag`, which also wants a duration.
    std::vector<Case> cases = {
        {"wait 1\nfly 2\n", 2, "unknown command \"fly\""},
        {"# comment\n\nwait\n", 3, "wait needs SECONDS"},
        {"wait -1\n", 1, "wait needs SECONDS"},
        {"wait 1s\n", 1, "wait needs SECONDS"},
        {"tap 10\n", 1, "tap needs X Y"},
        {"tap 10 y\n", 1, "tap needs X Y"},
        {"drag 1 2 3 4\n", 1, "drag needs"},
        {"key home\n", 1, "key needs"},
        {"sync 0\n", 1, "sync takes"},
        {"shot\n", 1, "shot needs FILE"},
        {"dump   \n", 1, "dump needs FILE"},
        {"type\n", 1, "type needs TEXT"},
        {"wait 1\nwait 2\nquit now\n", 3, "quit takes no argument"},
        {"wait nan\n", 1, "wait needs"},
        {"tap 1 2 3\n", 1, "tap needs X Y (design points) or a node PATH"},
        {"tap Scene//Menu\n", 1, "tap: bad node path"},
        {"wait-for\n", 1, "wait-for needs PATH"},
        {"wait-for **/Menu 0\n", 1, "wait-for takes"},
        {"wait-for **/Menu 1 2\n", 1, "wait-for needs PATH"},
    };
    for (const Case& c : cases) {
        ScriptRunner r;
        std::string error;
        EXPECT_FALSE(r.parse(c.script, "test.txt", error)) << c.script;
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix such as "test.txt:3: ".
        EXPECT_EQ(error.rfind("test.txt:" + std::to_string(c.line) + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.words), std::string::npos) << error;
        // Parsing is all or nothing: "wait 1\nwait 2\nquit now\n" keeps neither of its two good
        // lines.
        EXPECT_TRUE(r.commands().empty());
    }
}

TEST(ScriptRunnerTest, ParsesEveryCommand) {
    ScriptRunner r;
    std::string error;
    ASSERT_TRUE(
        r.parse("wait 0.5\nsync\nsync 2\ntap 10 20\ndrag 1 2 3 4 0.25\nkey back\ntype hello world\n"
                "key enter\nshot out/a.png\ndump out/a.json\ntap **/Menu/MenuItemSprite#5\n"
                "wait-for Scene/Menu\nwait-for **/Label 2.5\nquit\n",
                "s", error))
        << error;
    std::vector<std::string> names;
    for (const auto& c : r.commands()) names.push_back(c.name);
    // A key command carries its key in the name, as in "key back", while `tap` has the same name
    // for a point and for a path.
    EXPECT_EQ(names,
              (std::vector<std::string>{"wait", "sync", "sync", "tap", "drag", "key back", "type",
                                        "key enter", "shot", "dump", "tap", "wait-for", "wait-for", "quit"}));
    // Given a path, `tap` keeps it as text and leaves the numbers empty, which tells it apart from
    // a tap at a point.
    EXPECT_EQ(r.commands()[10].text, "**/Menu/MenuItemSprite#5");
    EXPECT_TRUE(r.commands()[10].numbers.empty());
    // Left out, the time limit of `wait-for` becomes 10 seconds; a bare `sync` likewise gets 30,
    // checked below.
    EXPECT_EQ(r.commands()[11].numbers, std::vector<float>{10.0f});
    EXPECT_EQ(r.commands()[12].numbers, std::vector<float>{2.5f});
    EXPECT_EQ(r.commands()[1].numbers, std::vector<float>{30.0f});
    // The text runs to the end of the line, inner spaces included, and is not split into words.
    EXPECT_EQ(r.commands()[6].text, "hello world");
    EXPECT_EQ(r.commands()[8].text, "out/a.png");
    EXPECT_EQ(r.commands()[4].line, 5);
}

TEST(ScriptRunnerTest, MissingScriptFileIsAnError) {
    ScriptRunner r;
    std::string error;
    EXPECT_FALSE(r.load("/no/such/script.txt", error));
    EXPECT_NE(error.find("/no/such/script.txt"), std::string::npos);
}

// Gives each test a reset Director with a design size of 480 by 320 and a content scale of 2.
// `surface_` stays null where no surface can be created; tests that need pixels then skip, and the
// others run without a renderer.
class ScriptRunTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = testing::TempDir() + "script-run/";
        FileUtils::createDirectory(dir_);
        Director* d = Director::getInstance();
        d->reset();
        d->setDesignResolutionSize(480, 320, ResolutionPolicy::ShowAll);
        d->setContentScaleFactor(2.0f);
        surface_ = SurfaceRenderer::create(480, 320, 2.0f);
        // The Director gets a bare pointer; the fixture keeps ownership, so the surface must
        // outlive its use there.
        if (surface_) d->setRenderer(surface_.get());
    }
    void TearDown() override {
        // The order matters: the scene goes while its renderer still exists, then the Director
        // lets go of the pointer, and the surface is destroyed last. Freed any earlier, it would
        // leave the Director with a dangling pointer.
        Director::getInstance()->reset();
        Director::getInstance()->setRenderer(nullptr);
        surface_.reset();
    }
    std::string dir_;
    std::unique_ptr<SurfaceRenderer> surface_;
};

TEST_F(ScriptRunTest, WaitTapAndShotDriveTheScene) {
    if (!surface_) GTEST_SKIP() << "no OpenGL ES through EGL";
    Scene* scene = Scene::create();
    LayerColor* bg = LayerColor::create(Color4B{0, 0, 255, 255}, 480, 320);
    scene->addChild(bg);
    int taps = 0;
    Label* text = Label::create("press", "Arial", 20);
    // The callback refers to locals of this test, which is sound because the script runs before
    // they go out of scope.
    MenuItemLabel* item = MenuItemLabel::create(text, [&](Ref*) {
        ++taps;
        bg->setColor(Color3B{255, 0, 0});
    });
    Menu* menu = Menu::create(item, nullptr);
    menu->setPosition(100, 100);
    scene->addChild(menu);
    Director::getInstance()->runWithScene(scene);

    std::string png = dir_ + "shots/after.png";
    ScriptRunner r(surface_.get());
    std::string error;
    // The final wait would add 100 seconds to the Director's clock, so the time check below shows
    // whether `quit` really stopped the script.
    ASSERT_TRUE(r.parse("wait 0.5\ntap 100 100\nshot " + png + "\nquit\nwait 100\n", "s", error)) << error;
    double before = Director::getInstance()->getTotalTime();
    ASSERT_TRUE(r.run(error)) << error;
    EXPECT_TRUE(r.quitRequested());
    EXPECT_EQ(taps, 1);
    // 0.5 s of frames plus the frame after the tap; quit stops before "wait 100".
    EXPECT_NEAR(Director::getInstance()->getTotalTime() - before, 0.5 + 1.0 / 60, 1e-3);

    std::string bytes;
    ASSERT_TRUE(FileUtils::readFile(png, bytes));
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(PngWriter::decode(bytes, rgba, w, h));
    // The shot is in surface pixels: 480 by 320 points at scale 2 make 960 by 640.
    EXPECT_EQ(w, 960);
    EXPECT_EQ(h, 640);
    // The tapped background turned red.
    const uint8_t* corner = &rgba[(size_t(10) * w + 10) * 4];
    EXPECT_GT(corner[0], 200);
    EXPECT_LT(corner[2], 50);
}

TEST_F(ScriptRunTest, FailingCommandNamesItsLine) {
    Director::getInstance()->runWithScene(Scene::create());
    ScriptRunner r(nullptr);
    std::string error;
    ASSERT_TRUE(r.parse("wait 0.1\n\nshot " + dir_ + "x.png\n", "run.txt", error));
    EXPECT_FALSE(r.run(error));
    EXPECT_EQ(error.rfind("run.txt:3: ", 0), 0u) << error;
}

TEST_F(ScriptRunTest, TypeAndEnterGoToTheEditedField) {
    Scene* scene = Scene::create();
    TextField* name = TextField::create("name", "Arial", 12);
    TextField* password = TextField::create("password", "Arial", 12);
    password->setSecureTextEntry(true);
    scene->addChild(name, 0, 1);
    scene->addChild(password, 0, 2);
    Director::getInstance()->runWithScene(scene);

    ScriptRunner r(surface_.get());
    std::string error;
    // Nothing is being edited yet.
    ASSERT_TRUE(r.parse("type abc\n", "s", error));
    EXPECT_FALSE(r.run(error));
    EXPECT_NE(error.find("s:1: type: no text field"), std::string::npos) << error;

    name->attachWithIME();
    // A new parse replaces the earlier commands: "abc" from the failed script does not turn up in
    // the field.
    ASSERT_TRUE(r.parse("type ann lee\nkey enter\n", "s", error)) << error;
    ASSERT_TRUE(r.run(error)) << error;
    EXPECT_EQ(name->getString(), "ann lee");
    // The enter key ends editing, so the field has let go of the keyboard by itself.
    EXPECT_FALSE(name->isAttached());

    password->attachWithIME();
    std::string dump = dir_ + "fields.json";
    ASSERT_TRUE(r.parse("type s3cret\ndump " + dump + "\n", "s", error)) << error;
    ASSERT_TRUE(r.run(error)) << error;
    std::string json;
    ASSERT_TRUE(FileUtils::readFile(dump, json));
    EXPECT_NE(json.find("\"text\": \"ann lee\""), std::string::npos) << json;
    // One star for each of the six characters typed; the next line makes sure the plain text
    // appears nowhere in the dump.
    EXPECT_NE(json.find("\"text\": \"******\""), std::string::npos) << json;
    EXPECT_EQ(json.find("s3cret"), std::string::npos) << json;
    // No enter key was sent to this field, so editing is ended by hand before the fixture tears
    // the scene down.
    password->detachWithIME();
}

// Headless runs draw no frames on screen; a shot still shows the scene, and
// render textures drawn during those frames keep what was drawn into them.
TEST_F(ScriptRunTest, ShotsDrawTheSceneWhenFramesDoNot) {
    if (!surface_) GTEST_SKIP() << "no OpenGL ES through EGL";
    surface_->setScreenDrawing(false);
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B{0, 0, 255, 255}, 480, 320));
    RenderTexture* rt = RenderTexture::create(100, 100);
    rt->setPosition(240, 160);
    scene->addChild(rt, 1);
    scene->scheduleOnce(
        [rt](float) {
            // White pixels take on the colour set on the sprite, so this paints plain green.
            Sprite* green = Sprite::createWithTexture(
                Texture2D::createWithPixels(200, 200, std::vector<uint8_t>(200 * 200 * 4, 255)));
            green->setColor(Color3B{0, 255, 0});
            green->setPosition(50, 50);
            rt->beginWithClear(Color4B{0, 0, 0, 0});
            // Drawn once, at 0.2 s, and never added to the scene. Green in a shot taken after 1 s
            // can therefore come only from what the render texture kept.
            green->visit();
            rt->end();
        },
        "paint", 0.2f);
    Director::getInstance()->runWithScene(scene);

    std::string png = dir_ + "lazy.png";
    ScriptRunner r(surface_.get());
    std::string error;
    ASSERT_TRUE(r.parse("wait 1\nshot " + png + "\n", "s", error)) << error;
    ASSERT_TRUE(r.run(error)) << error;
    // Taking the shot must not leave screen drawing switched on for the frames that follow.
    EXPECT_FALSE(surface_->isScreenDrawing());
    std::string bytes;
    ASSERT_TRUE(FileUtils::readFile(png, bytes));
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(PngWriter::decode(bytes, rgba, w, h));
    auto pixel = [&](int x, int y) { return &rgba[(size_t(y) * w + x) * 4]; };
    EXPECT_GT(pixel(20, 20)[2], 200);    // the blue background
    // The texture is centred at (240, 160), which scale 2 turns into pixel (480, 320). Its 100
    // points cover pixels 380 to 580 across, so (20, 20) above lies well outside it.
    EXPECT_GT(pixel(480, 320)[1], 200);  // the render texture's green, in the middle
    EXPECT_LT(pixel(480, 320)[2], 50);
}

// Pressing by name goes through the touch dispatcher at the node's middle, so
// it presses what a finger there would, wherever the layout put the item.
TEST_F(ScriptRunTest, TapAndWaitForFindNodesByPath) {
    Scene* scene = Scene::create();
    std::vector<int> pressed;
    auto item = [&](int tag, float x) {
        MenuItemLabel* i = MenuItemLabel::create(Label::create("button", "Arial", 12),
                                                 [&pressed, tag](Ref*) { pressed.push_back(tag); });
        i->setTag(tag);
        i->setPosition(x, 0);
        return i;
    };
    // With the menu at x 200, the items land at 100, 300 and 600. The last lies beyond the
    // 480-point width, for the off-screen case below.
    Menu* menu = Menu::create(item(1, -100), item(2, 100), item(3, 400), nullptr);
    menu->setPosition(200, 50);
    scene->addChild(menu, 0, 4);
    Director::getInstance()->runWithScene(scene);
    // A panel that arrives later, as after a reply or an animation.
    scene->scheduleOnce([scene](float) { scene->addChild(Label::create("late", "Arial", 12), 0, 9); }, "late",
                        0.5f);

    ScriptRunner r(surface_.get());
    std::string error;
    ASSERT_TRUE(r.parse("tap Scene/Menu#4/MenuItemLabel#2\ntap **/MenuItemLabel[0]\n", "s", error)) << error;
    ASSERT_TRUE(r.run(error)) << error;
    // The order is that of the taps: tag 2 by its number, then index 0, the first item.
    EXPECT_EQ(pressed, (std::vector<int>{2, 1}));

    double before = Director::getInstance()->getTotalTime();
    ASSERT_TRUE(r.parse("wait-for Scene/Label#9 5\n", "s", error)) << error;
    ASSERT_TRUE(r.run(error)) << error;
    double waited = Director::getInstance()->getTotalTime() - before;
    // The label arrives after 0.5 s. The lower bound shows that the command waited for it, the
    // upper one that it went on soon after instead of using up its 5 seconds.
    EXPECT_GT(waited, 0.45);
    EXPECT_LT(waited, 0.6);

    struct Failing {
        const char* script;
        const char* words;
    };
    // The three ways a path can fail: nothing appears within the time limit, nothing matches at
    // the moment of the tap, or the match lies outside the screen. The last message gives the
    // node's middle, x being 200 + 400.
    for (const Failing& f : std::vector<Failing>{
             {"wait-for Scene/Label#10 0.25\n",
              "s:1: wait-for: no shown node matches Scene/Label#10 after 0.25 s"},
             {"tap Scene/Menu/MenuItemLabel#7\n", "s:1: tap: no shown node matches"},
             {"tap **/MenuItemLabel#3\n", "s:1: tap: **/MenuItemLabel#3 is off screen at (600, 50)"},
         }) {
        before = Director::getInstance()->getTotalTime();
        ASSERT_TRUE(r.parse(f.script, "s", error)) << error;
        EXPECT_FALSE(r.run(error));
        EXPECT_NE(error.find(f.words), std::string::npos) << error;
    }
    // Still the two presses from the first script: a refused tap reaches no item.
    EXPECT_EQ(pressed.size(), 2u);
}
