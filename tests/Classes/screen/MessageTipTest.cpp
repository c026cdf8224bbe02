/*
 * Opens the message panels one at a time and checks their texts, images and the reply that reaches
 * the delegate. A panel is created and put into a running scene, then one of its messageTip
 * methods fills it, and a tapped button or elapsed time answers it. Replies land as strings in one
 * recording delegate, so their content and order can be compared. The bonus game's end panel
 * differs in being given its delegate and text before it joins the scene.
 */
#include "ScreenFixture.h"
#include "engine/2d/Sprite.h"
#include "screen/MessageTip.h"
#include "screen/MessageTipDelegate.h"
#include "screen/ScreenNumberText.h"
#include "screen/SmallGameMessageTip.h"
#include "screen/SmallGameMessageTipDelegate.h"

namespace {

// Implements both delegate interfaces, so one object serves both kinds of panel. Each reply is
// appended in order of arrival, and a map number becomes part of the text, as in "goNextLevelMap
// 2".
class RecordingTipDelegate : public MessageTipDelegate, public SmallGameMessageTipDelegate {
  public:
    void messageTipReturnGame() override { replies.push_back("returnGame"); }
    void messageTipOpenShop() override { replies.push_back("openShop"); }
    void messageTipDoubleTimesReturnGame() override { replies.push_back("doubleTimesReturnGame"); }
    void messageTipForGoNextLevelMap(int map) override {
        replies.push_back("goNextLevelMap " + std::to_string(map));
    }
    void messageTipForCoinsNotEngouht() override { replies.push_back("coinsNotEnough"); }
    void messageTipReturnMainSence() override { replies.push_back("returnMainSence"); }
    void tipReturn() override { replies.push_back("tipReturn"); }
    std::vector<std::string> replies;
};

// Collects label texts depth first, a child before its own children. The root itself is not looked
// at, so passing a label gives only the texts below it.
std::vector<std::string> texts(engine::Node* root) {
    std::vector<std::string> found;
    for (engine::Node* child : root->getChildren()) {
        if (auto* label = dynamic_cast<engine::Label*>(child)) found.push_back(label->getString());
        for (const std::string& t : texts(child)) found.push_back(t);
    }
    return found;
}

}  // namespace

class MessageTipTest : public ScreenFixture {
  protected:
    // Returns an empty panel in a fresh running scene; the caller still has to fill it. The scene
    // also holds a GameScene, added before the panel.
    MessageTip* open() {
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(GameScene::create());
        MessageTip* tip = MessageTip::create();
        scene->addChild(tip, 12, 11);
        h_.run(scene);
        return tip;
    }
    engine::Node* button(MessageTip* tip, int tag) {
        // Some panels keep the menu directly below themselves and others below the background, so
        // both places are tried. The panel must have been filled already.
        engine::Node* menu = tip->getChildByTag(MessageTip::TagMenu);
        if (!menu) menu = tip->getChildByTag(MessageTip::TagBackground)->getChildByTag(MessageTip::TagMenu);
        return menu->getChildByTag(tag);
    }
    // Shared by the panels a test opens, so replies pile up and later checks read the last one.
    RecordingTipDelegate delegate_;
};

TEST_F(MessageTipTest, CoinsNotEnoughPanelRepliesAndSwallowsUntilAnswered) {
    MessageTip* tip = open();
    tip->messageTipMoneyNotEnough(&delegate_);
    h_.frames(1);
    EXPECT_EQ(texts(tip), std::vector<std::string>{"You do not have enough coins for this spin !"});
    h_.tap(10, 10);  // swallowed by the panel, answered by nobody
    EXPECT_TRUE(delegate_.replies.empty());
    EXPECT_TRUE(tip->isTouchEnabled());
    tapNode(button(tip, MessageTip::BtnOk));
    EXPECT_EQ(delegate_.replies, std::vector<std::string>{"coinsNotEnough"});
    // Once answered, the panel stops taking touches.
    EXPECT_FALSE(tip->isTouchEnabled());

    MessageTip* second = open();
    second->messageTipMoneyNotEnough(&delegate_);
    h_.frames(1);
    tapNode(button(second, MessageTip::BtnBuy));
    EXPECT_EQ(delegate_.replies.back(), "openShop");
}

// The level is drawn as one sprite per digit, starting with the units. Level 10 gives the image
// for 0 first and the image for 1 second, further left.
TEST_F(MessageTipTest, LevelDigitsAreImagesLeastSignificantRightmost) {
    struct Case {
        int level;
        std::vector<std::string> images;  // least significant first
    };
    const Case cases[] = {{7, {"LV_NUM07.png"}}, {10, {"LV_NUM00.png", "LV_NUM01.png"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        MessageTip* tip = open();
        tip->messageTipUpgrade(&delegate_, c.level, 2500.6f, "", false);
        engine::Sprite* background = tip->getUpgradeBackground();
        ASSERT_NE(background, nullptr);
        engine::Node* number = nullptr;
        // The node holding the digits has no tag to ask for, so it is recognised by its first
        // child being a sprite.
        for (engine::Node* child : background->getChildren()) {
            if (!child->getChildren().empty() && dynamic_cast<engine::Sprite*>(child->getChildren()[0]))
                number = child;
        }
        ASSERT_NE(number, nullptr);
        ASSERT_EQ(number->getChildrenCount(), c.images.size());
        // Larger than a real position, so the first digit passes and each later one must lie to
        // the left of its predecessor.
        float lastX = 1e9f;
        for (size_t k = 0; k < c.images.size(); ++k) {
            auto* digit = dynamic_cast<engine::Sprite*>(number->getChildren()[k]);
            EXPECT_NE(digit->getImageName().find(c.images[k]), std::string::npos) << digit->getImageName();
            EXPECT_LT(digit->getPositionX(), lastX);
            lastX = digit->getPositionX();
        }
        // The coins are rounded to a whole number: 2500.6 shows as 2501.
        EXPECT_EQ(texts(background), std::vector<std::string>{"2501"});
    }
}

TEST_F(MessageTipTest, PlainLevelUpClosesItselfAfterFourSeconds) {
    // A machine that the level unlocks but is not ready behaves as a plain level-up.
    MessageTip* tip = open();
    tip->messageTipUpgrade(&delegate_, 4, 100, "icon_2.png", false);
    // 3.9 seconds is just short of the limit, and the next 0.2 takes the total to 4.1, past it.
    h_.step(3.9f);
    EXPECT_TRUE(delegate_.replies.empty());
    h_.step(0.2f);
    EXPECT_EQ(delegate_.replies, std::vector<std::string>{"returnGame"});
    // The background is no longer reachable after closing, so callers have to expect null.
    EXPECT_EQ(tip->getUpgradeBackground(), nullptr);
    EXPECT_EQ(effectCount("lobby.ogg"), 1);
}

// With the last argument true the panel must not close by itself, as the player has an offer to
// answer. Taking it sends the map number to both the delegate and the download hook.
TEST_F(MessageTipTest, ReadyMachineOfferWaitsForAButton) {
    int downloaded = 0;
    MessageTip::setProbabilityDownload([&downloaded](int map) { downloaded = map; });
    MessageTip* tip = open();
    tip->messageTipUpgrade(&delegate_, 4, 100, "icon_2.png", true);
    // Longer than the four seconds after which a plain level-up closes.
    h_.step(5.0f);
    EXPECT_TRUE(delegate_.replies.empty());
    engine::Node* strip = nullptr;
    // The menu sits one level deeper here, in a child of the background, where button() does not
    // look.
    for (engine::Node* child : tip->getUpgradeBackground()->getChildren()) {
        if (child->getChildByTag(MessageTip::TagMenu)) strip = child;
    }
    ASSERT_NE(strip, nullptr);
    tapNode(strip->getChildByTag(MessageTip::TagMenu)->getChildByTag(MessageTip::BtnGo));
    EXPECT_EQ(delegate_.replies, std::vector<std::string>{"goNextLevelMap 2"});
    EXPECT_EQ(downloaded, 2);
    // The hook is static and holds a reference to a local variable, so it must be cleared before
    // the test returns.
    MessageTip::setProbabilityDownload(nullptr);
}

TEST_F(MessageTipTest, DoublesTimesAndLobbyBonusTexts) {
    MessageTip* tip = open();
    tip->messageTipDoubleTimes(&delegate_, 10);
    EXPECT_EQ(texts(tip), std::vector<std::string>{"10"});
    h_.frames(1);
    tapNode(button(tip, MessageTip::BtnBack));
    EXPECT_EQ(delegate_.replies, std::vector<std::string>{"doubleTimesReturnGame"});

    MessageTip* bonus = open();
    bonus->messageTipBouns(&delegate_, 1500000);
    // Written with six significant digits and no trailing zeros, so 1500000 turns into 1.5e+06.
    EXPECT_EQ(texts(bonus), std::vector<std::string>{"1.5e+06"});
    h_.frames(1);
    tapNode(button(bonus, MessageTip::BtnBack));
    EXPECT_EQ(delegate_.replies.back(), "returnMainSence");
}

TEST_F(MessageTipTest, BonusGameEndPanelRepliesAndRemovesItself) {
    engine::Scene* scene = engine::Scene::create();
    SmallGameMessageTip* tip = SmallGameMessageTip::create();
    tip->initWithDelegate(&delegate_, "You won 300");
    scene->addChild(tip);
    h_.run(scene);
    EXPECT_EQ(texts(tip), std::vector<std::string>{"You won 300"});
    tapNode(tip->getChildByTag(SmallGameMessageTip::kBackgroundTag)
                ->getChildByTag(SmallGameMessageTip::kMenuTag)
                ->getChildByTag(SmallGameMessageTip::kBackTag));
    EXPECT_EQ(delegate_.replies, std::vector<std::string>{"tipReturn"});
    // The panel was the scene's only child, so an empty scene shows that it removed itself. The
    // tip pointer must not be used from here on.
    EXPECT_TRUE(scene->getChildren().empty());
}
