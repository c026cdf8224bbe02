/*
 * Builds a small scene by hand, dumps it to JSON text and parses that text back, so the dump is
 * checked through the same syntax a reader of it would meet. The nodes differ in class, depth,
 * scale and enabled state, which lets the test check both the members a node must carry and those
 * it must lack. The Director is reset before and after, so that no scene state passes between
 * tests.
 */
#include <gtest/gtest.h>
#include <json/json.h>

#include "SceneDump.h"
#include "engine/2d/Label.h"
#include "engine/2d/Layer.h"
#include "engine/2d/Scene.h"
#include "engine/2d/Sprite.h"
#include "engine/director/Director.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemLabel.h"
#include "engine/ui/MenuItemSprite.h"

using namespace engine;

namespace {

// A game-side class without a class-name override: the dump still names it.
class ScoreBoard : public Layer {
  public:
    ENGINE_CREATE_FUNC(ScoreBoard);
};

// Uses EXPECT because fatal assertions work only in functions returning void. Malformed text is
// therefore recorded as a failure while the test carries on with whatever was parsed.
Json::Value parse(const std::string& text) {
    Json::Value v;
    Json::CharReaderBuilder b;
    std::string errors;
    std::unique_ptr<Json::CharReader> reader(b.newCharReader());
    EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &v, &errors)) << errors;
    return v;
}

}  // namespace

TEST(SceneDumpTest, OneObjectPerNodeWithTheAutomationMembers) {
    Director::getInstance()->reset();
    Scene* scene = Scene::create();
    ScoreBoard* board = ScoreBoard::create();
    board->setPosition(10, 20);
    scene->addChild(board, 3, 77);
    // The image need not exist: the dump must still report the name that was asked for.
    Sprite* sprite = Sprite::create("no-such-icon.png");
    sprite->setPosition(50, 40);
    sprite->setScale(2.0f);
    board->addChild(sprite, 1, 5);
    // The quotes inside the text check that the dump escapes strings; unescaped, they would break
    // the parse.
    Label* label = Label::create("12,345 \"coins\"", "Arial", 12);
    // Added second but with z -1, so it must come first in the dump.
    board->addChild(label, -1, 6);
    MenuItemLabel* item = MenuItemLabel::create(Label::create("go", "Arial", 10));
    item->setEnabled(false);
    MenuItemSprite* spin =
        MenuItemSprite::create(Sprite::create("spin-normal.png"), Sprite::create("spin-down.png"));
    Menu* menu = Menu::create(item, spin, nullptr);
    board->addChild(menu, 2, 8);

    Json::Value root = parse(SceneDump::toJson(scene));
    EXPECT_EQ(root["class"].asString(), "Scene");
    // The sizes are asserted before indexing, so that a short array ends the test here instead of
    // failing member by member below.
    ASSERT_EQ(root["children"].size(), 1u);
    const Json::Value& b = root["children"][0];
    EXPECT_EQ(b["class"].asString(), "ScoreBoard");
    EXPECT_EQ(b["tag"].asInt(), 77);
    EXPECT_EQ(b["z"].asInt(), 3);
    EXPECT_TRUE(b["visible"].asBool());
    // The member is left out for a plain layer, whereas the menu items below carry it whether true
    // or false.
    EXPECT_FALSE(b.isMember("enabled"));
    ASSERT_EQ(b["children"].size(), 3u);
    // Drawing order: z -1, 1, 2.
    const Json::Value& l = b["children"][0];
    const Json::Value& s = b["children"][1];
    const Json::Value& m = b["children"][2];
    EXPECT_EQ(l["class"].asString(), "Label");
    EXPECT_EQ(l["text"].asString(), "12,345 \"coins\"");
    EXPECT_FALSE(l.isMember("image"));
    EXPECT_EQ(s["class"].asString(), "Sprite");
    EXPECT_EQ(s["image"].asString(), "no-such-icon.png");
    // World position of the anchor: the board's origin plus the sprite's position.
    EXPECT_DOUBLE_EQ(s["x"].asDouble(), 60);
    EXPECT_DOUBLE_EQ(s["y"].asDouble(), 60);
    // The dumped size includes the node's scale of 2, unlike its content size.
    EXPECT_DOUBLE_EQ(s["width"].asDouble(), sprite->getContentSize().width * 2);
    ASSERT_EQ(s["anchor"].size(), 2u);
    EXPECT_DOUBLE_EQ(s["anchor"][0].asDouble(), 0.5);
    EXPECT_EQ(m["class"].asString(), "Menu");
    ASSERT_EQ(m["children"].size(), 2u);
    EXPECT_EQ(m["children"][0]["class"].asString(), "MenuItemLabel");
    EXPECT_FALSE(m["children"][0]["enabled"].asBool());
    EXPECT_FALSE(m["children"][0].isMember("image"));
    // A sprite item names its normal image itself, not only through its children.
    EXPECT_EQ(m["children"][1]["class"].asString(), "MenuItemSprite");
    EXPECT_EQ(m["children"][1]["image"].asString(), "spin-normal.png");
    EXPECT_TRUE(m["children"][1]["enabled"].asBool());
    Director::getInstance()->reset();
}
