/*
 * Drives menus with simulated touches and checks which callbacks run. The fixture puts one button
 * in a running scene, and the tests tap, drag or disable it and read the counter its callback
 * raises. Touches are offered to menus and layers by priority, lowest number first, and one that
 * claims and swallows a touch keeps it from the rest; the blocking menu relies on this. The final
 * test needs no button and covers items built from image files.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/2d/Label.h"
#include "engine/2d/Scene.h"
#include "engine/2d/Sprite.h"
#include "engine/director/Director.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "engine/ui/MenuItemLabel.h"
#include "engine/ui/MenuItemSprite.h"
#include "engine/ui/MenuItemToggle.h"
#include "support/Harness.h"

using namespace engine;

namespace {

// Opaque white art; what matters is its size, which sets the area that a tap can hit.
Sprite* box(float w, float h) {
    std::vector<uint8_t> px(static_cast<size_t>(w * h * 4), 255);
    return Sprite::createWithTexture(
        Texture2D::createWithPixels(static_cast<int>(w), static_cast<int>(h), px));
}

// A menu at the origin with one 40 x 20 button centred on (100, 100).
struct MenuFixture : ::testing::Test {
    // Declared first, so it is built before the other members and destroyed after them.
    harness::Harness h;
    Scene* scene = nullptr;
    Menu* menu = nullptr;
    MenuItemSprite* item = nullptr;
    int fired = 0;
    void SetUp() override {
        scene = Scene::create();
        item = MenuItemSprite::create(box(40, 20), box(40, 20), box(40, 20), [this](Ref*) { ++fired; });
        // The menu sits at the origin, so this is also the position on screen: the button spans 80
        // to 120 across and 90 to 110 up.
        item->setPosition(100, 100);
        // The null pointer ends the variable argument list.
        menu = Menu::create(item, nullptr);
        menu->setPosition(0, 0);
        scene->addChild(menu);
        h.run(scene);
    }
};

// A blocking-menu variant the way game code derives one: only the registration differs.
struct BlockingMenu : Menu {
    static BlockingMenu* create(MenuItem* item) {
        auto* m = new BlockingMenu();
        return createAutoreleased(m, m->initWithItems({item}));
    }
    void registerWithTouchDispatcher() override {
        // One below the ordinary menu's −128, so this menu is asked first; the last argument makes
        // it swallow what it claims.
        Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, -129, true);
    }
};

}  // namespace

TEST_F(MenuFixture, FiresWhenTheTouchEndsOnTheItem) {
    h.tap(100, 100);
    EXPECT_EQ(fired, 1);
    h.tap(119, 109);  // inside the corner
    EXPECT_EQ(fired, 2);
    h.tap(125, 100);  // outside
    EXPECT_EQ(fired, 2);

    h.touchDown(Point(100, 100));
    EXPECT_TRUE(item->isSelected());
    EXPECT_TRUE(item->getSelectedImage()->isVisible());
    EXPECT_FALSE(item->getNormalImage()->isVisible());
    // Sliding off drops the highlight while the finger is still down, and the release out there
    // must not fire.
    h.touchMove(Point(200, 200));
    EXPECT_FALSE(item->isSelected());
    h.touchUp(Point(200, 200));
    EXPECT_EQ(fired, 2) << "released away from the item";

    h.drag(Point(100, 100), Point(105, 102), 0.2f);
    EXPECT_EQ(fired, 3) << "a small slide that ends on the item still presses it";
}

// Each switch is put back before the next is tried, so a single cause blocks each tap. The last
// tap shows that none of them leaves the button dead.
TEST_F(MenuFixture, DisabledItemsAndMenusNeverFire) {
    item->setEnabled(false);
    EXPECT_TRUE(item->getDisabledImage()->isVisible());
    h.tap(100, 100);
    EXPECT_EQ(fired, 0);
    item->setEnabled(true);
    menu->setEnabled(false);
    h.tap(100, 100);
    EXPECT_EQ(fired, 0);
    menu->setEnabled(true);
    menu->setVisible(false);
    h.tap(100, 100);
    EXPECT_EQ(fired, 0);
    menu->setVisible(true);
    h.tap(100, 100);
    EXPECT_EQ(fired, 1);
}

TEST_F(MenuFixture, MenuSwallowsAtItsPriorityAndABlockingMenuWins) {
    struct Below : Layer {
        int began = 0;
        bool onTouchBegan(Touch*) override {
            // Counts the touches that get past the menu; returning true claims them.
            ++began;
            return true;
        }
    };
    auto* below = new Below();
    below->init();
    below->autorelease();
    below->setTouchEnabled(true);
    scene->addChild(below);
    h.tap(100, 100);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(below->began, 0) << "the menu (-128) claimed and swallowed it";
    h.tap(300, 300);
    EXPECT_EQ(below->began, 1) << "a touch beside every item goes on";

    int dialog = 0;
    auto* ok = MenuItemSprite::create(box(40, 20), nullptr, nullptr, [&](Ref*) { ++dialog; });
    // Exactly over the first button, so the same tap could hit either one and only the order of
    // asking decides.
    ok->setPosition(100, 100);
    BlockingMenu* block = BlockingMenu::create(ok);
    block->setPosition(0, 0);
    scene->addChild(block, 10);
    h.tap(100, 100);
    EXPECT_EQ(dialog, 1);
    EXPECT_EQ(fired, 1) << "the ordinary menu under the dialog does not react";
}

TEST_F(MenuFixture, CallbackMayRemoveTheMenu) {
    // Taken while the menu still lives, so a lower count after the tap proves that its objects
    // were really freed and not just unlinked.
    const long before = Ref::liveObjectCount();
    item->setCallback([this](Ref*) {
        ++fired;
        // Runs while the menu is still handling the touch that called it, so the dispatch has to
        // outlive the removal. Afterwards the fixture's menu and item pointers must not be used.
        menu->removeFromParent();
    });
    h.tap(100, 100);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_LT(Ref::liveObjectCount(), before);
}

TEST_F(MenuFixture, ToggleCyclesAndLabelItemsFire) {
    int toggles = 0;
    auto* on = MenuItemSprite::create(box(20, 20), nullptr);
    auto* off = MenuItemSprite::create(box(20, 20), nullptr);
    // Starts at index 0 and moves on before the callback count is read: the taps give 1, then wrap
    // round to 0.
    auto* toggle = MenuItemToggle::createWithCallback([&](Ref*) { ++toggles; }, on, off, nullptr);
    toggle->setPosition(200, 50);
    menu->addChild(toggle);
    h.tap(200, 50);
    EXPECT_EQ(toggles, 1);
    EXPECT_EQ(toggle->getSelectedIndex(), 1u);
    h.tap(200, 50);
    EXPECT_EQ(toggle->getSelectedIndex(), 0u);

    int labels = 0;
    Label* text = Label::create("OK", "Arial", 20, Size(60, 24), TextAlignment::Center);
    auto* li = MenuItemLabel::create(text, [&](Ref*) { ++labels; });
    li->setPosition(300, 200);
    menu->addChild(li);
    h.tap(300, 200);
    EXPECT_EQ(labels, 1);
    li->setEnabled(false);
    h.tap(300, 200);
    EXPECT_EQ(labels, 1);
}

TEST(MenuCreation, ImageItemsFromFilesAndMissingFilesShowPlaceholders) {
    harness::Harness h;
    auto* item = MenuItemImage::create("no_such_button.png", "no_such_button_on.png");
    ASSERT_NE(item, nullptr);
    auto* normal = dynamic_cast<Sprite*>(item->getNormalImage());
    // A missing file still yields a sprite that remembers the name it was asked for, and the log
    // names the file too.
    ASSERT_NE(normal, nullptr);
    EXPECT_TRUE(normal->isPlaceholder());
    EXPECT_EQ(normal->getImageName(), "no_such_button.png");
    EXPECT_TRUE(h.logContains("no_such_button.png"));
    // No third image was given, and none is made up.
    EXPECT_EQ(item->getDisabledImage(), nullptr);
}
