// The slot screen on its placeholder art reads as laid out: no number starts
// under a button, and a panel's picture stays on the screen.
#include <filesystem>

#include "ScreenFixture.h"
#include "engine/2d/Sprite.h"
#include "screen/MessageTip.h"

namespace {

struct Box {
    float left, bottom, right, top;
};

// The node's content box in world (design) points.
Box worldBox(engine::Node* node) {
    engine::AffineTransform t = node->nodeToWorldTransform();
    engine::Point a = t.apply(engine::Point(0, 0));
    engine::Point b = t.apply(engine::Point(node->getContentSize().width, node->getContentSize().height));
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

class NoTips : public MessageTipDelegate {};

}  // namespace

using PlaceholderLayoutTest = ScreenFixture;

// The number labels are left-aligned in their boxes, so their text starts at
// the box's left edge: that edge must lie clear of the button beside it.
TEST_F(PlaceholderLayoutTest, NumbersStartClearOfTheButtonsBesideThem) {
    build();
    struct Case {
        const char* what;
        engine::Node* label;
        engine::Node* button;
    };
    const Case cases[] = {
        {"level beside the back button", ui_->getTopBar()->getChildByTag(UserInterfaceTopLayer::TagGrade),
         topButton(UserInterfaceTopLayer::BtnBack)},
        {"win beside the bet button", ui_->getPanel()->getChildByTag(UserInterfaceLayer::TagWins),
         panelButton(UserInterfaceLayer::BtnBet)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.label, nullptr);
        ASSERT_NE(c.button, nullptr);
        Box text = worldBox(c.label), button = worldBox(c.button);
        bool sameRow = text.bottom < button.top && button.bottom < text.top;
        EXPECT_TRUE(sameRow);
        EXPECT_GE(text.left, button.right + 2);
    }
}

// Reaching level 5 offers machine 2: its icon sits in the offer's strip, whole on the screen.
TEST_F(PlaceholderLayoutTest, TheLevelFiveOfferShowsTheWholeMachineIcon) {
    const std::string icon = std::string(SLOT_BINARY_DIR) + "/content/server/MapIcon_2.png";
    std::filesystem::copy_file(icon, h_.dataDir() + "MapResource/MapIcon_2.png");
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(GameScene::create());
    MessageTip* tip = MessageTip::create();
    scene->addChild(tip, 12, 11);
    h_.run(scene);
    NoTips delegate;
    tip->messageTipUpgrade(&delegate, 5, 3000, "MapIcon_2.png", true);
    h_.frames(1);
    engine::Sprite* shown = nullptr;
    std::function<void(engine::Node*)> find = [&](engine::Node* n) {
        if (auto* s = dynamic_cast<engine::Sprite*>(n);
            s && s->getImageName().find("MapIcon_2.png") != std::string::npos)
            shown = s;
        for (engine::Node* child : n->getChildren()) find(child);
    };
    find(tip);
    ASSERT_NE(shown, nullptr);
    Box box = worldBox(shown);
    EXPECT_GE(box.left, 0);
    EXPECT_GE(box.bottom, 0);
    EXPECT_LE(box.right, 480);
    EXPECT_LE(box.top, 320);
}
