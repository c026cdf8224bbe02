/*
 * Checks how a textual node path is parsed and then resolved against a scene tree. Steps parted by
 * slashes name a class or `*`, optionally narrowed by `#tag` and `[index]`, and a leading `**`
 * reaches nodes at deeper levels. One test feeds the parser malformed texts; the other builds a
 * tree with hidden nodes and compares each search result by pointer.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NodePath.h"
#include "engine/2d/Label.h"
#include "engine/2d/Layer.h"
#include "engine/2d/Scene.h"
#include "engine/2d/Sprite.h"
#include "engine/director/Director.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemLabel.h"

using namespace engine;

namespace {

class ControlPanel : public Layer {
  public:
    ENGINE_CREATE_FUNC(ControlPanel);
};

}  // namespace

TEST(NodePathTest, BadPathsAreRefused) {
    for (const char* text : {"", "/Scene", "Scene/", "Scene//Menu", "Menu#", "Menu#x", "Menu[", "Menu[-1]",
                             "Menu[a]", "Me nu", "**", "Scene/**", "Menu#3]", "#3"}) {
        NodePath p;
        std::string error;
        EXPECT_FALSE(p.parse(text, error)) << text;
        EXPECT_NE(error.find("bad node path"), std::string::npos) << error;
        // Valid leading steps are dropped too: "Scene//Menu" must not leave "Scene" behind.
        EXPECT_TRUE(p.steps().empty());
    }
}

// Scene
//   ControlPanel #7
//     Menu #3: item #1, item #5 (hidden), item #5
//   ControlPanel #8 (hidden)
//     Menu #3: item #5
//   Layer #9
//     Sprite, Sprite
TEST(NodePathTest, FindsShownNodesByClassTagAndIndex) {
    Director::getInstance()->reset();
    Scene* scene = Scene::create();
    auto item = [](int tag) {
        MenuItemLabel* i = MenuItemLabel::create(Label::create("x", "Arial", 10));
        i->setTag(tag);
        return i;
    };
    ControlPanel* panel = ControlPanel::create();
    scene->addChild(panel, 0, 7);
    MenuItemLabel* first = item(1);
    MenuItemLabel* hiddenFive = item(5);
    MenuItemLabel* shownFive = item(5);
    // The hidden item precedes the shown one with the same tag, so a search that ignored
    // visibility would return the wrong pointer.
    hiddenFive->setVisible(false);
    Menu* menu = Menu::create(first, hiddenFive, shownFive, nullptr);
    panel->addChild(menu, 0, 3);
    ControlPanel* hiddenPanel = ControlPanel::create();
    hiddenPanel->setVisible(false);
    scene->addChild(hiddenPanel, 1, 8);
    // This item is itself visible; it is its panel that is hidden, which must rule out everything
    // beneath.
    hiddenPanel->addChild(Menu::create(item(5), nullptr), 0, 3);
    Layer* layer = Layer::create();
    scene->addChild(layer, 2, 9);
    Sprite* a = Sprite::create("a.png");
    Sprite* b = Sprite::create("b.png");
    layer->addChild(a);
    layer->addChild(b);

    struct Case {
        const char* path;
        Node* expected;
    };
    // An index counts shown matches from 0. Under menu #3 these are `first` and `shownFive`, so
    // `*[1]` gives `shownFive`, and `MenuItemLabel[2]` finds nothing although the menu holds three
    // items.
    std::vector<Case> cases = {
        {"Scene", scene},
        {"Scene/ControlPanel/Menu#3/MenuItemLabel#5", shownFive},
        {"**/Menu#3/MenuItemLabel#5", shownFive},
        {"**/MenuItemLabel", first},
        {"Scene/ControlPanel#7/*#3/*[1]", shownFive},
        {"Scene/*#9/Sprite[1]", b},
        {"**/Sprite", a},
        {"Scene/ControlPanel#8/Menu", nullptr},  // hidden panel
        {"Scene/ControlPanel/Menu/MenuItemLabel[2]", nullptr},
        {"Layer/Sprite", nullptr},  // the first step is the scene itself
        {"Scene/ControlPanel/Menu#4", nullptr},
        {"**/MenuItemLabel#2", nullptr},
    };
    for (const Case& c : cases) {
        NodePath p;
        std::string error;
        ASSERT_TRUE(p.parse(c.path, error)) << error;
        EXPECT_EQ(p.find(scene), c.expected) << c.path;
    }
    Director::getInstance()->reset();
}
