/*
 * Checks when the promotion panel shows itself, what it reports to the lobby, and when a rating
 * address is offered. A recording delegate plays the lobby: it notes each report together with the
 * state of the web view, then takes the panel out of the scene. The player's level and the stored
 * minimum have to be set before the panel is initialised, because that step decides whether it
 * stays. The rating checks read a stored value, and each read also sends a request that the
 * scripted server counts.
 */
#include <climits>

#include "store/PromotionDeleaget.h"
#include "store/PromotionLayer.h"
#include "store/RateURL.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "StoreFixture.h"

namespace {

// Only a text made up wholly of digits counts, so a space, a sign, a letter or a line break gives
// the fallback of 2000. A number too large for an int is capped at INT_MAX, which keeps the panel
// hidden instead of wrapping to a low level.
TEST(PromotionLayer, MinimumLevelIsTheWholeTextsDigitsOr2000) {
    struct Case {
        const char* text;
        int minimum;
    } cases[] = {{"15", 15}, {"1", 1}, {"0", 0}, {"abc", 2000}, {"12a", 2000}, {"", 2000},
                 {" 3", 2000}, {"-4", 2000}, {"3\n", 2000}, {"99999999999999", INT_MAX}};
    for (const Case& c : cases) EXPECT_EQ(PromotionLayer::levelSwitchFromText(c.text), c.minimum) << c.text;
}

// The lobby's side: removes the panel when told, and notes what the web view
// showed when each report arrived.
class RecordingLobby : public PromotionDeleaget {
  public:
    void closePromotionLayer() override {
        calls.push_back("close " + page());
        remove();
    }
    void goBuyView() override {
        calls.push_back("buy " + page());
        remove();
    }
    std::string page() const {
        // The cast holds because these tests run on the desktop host. The page is read at the
        // moment of the report, so "(no page)" proves that the web view was closed before the
        // lobby was told.
        return static_cast<host::DesktopHost&>(host::HostBridge::current()).webViewPage().empty() ? "(no page)"
                                                                                                   : "(page)";
    }
    void remove() {
        if (panel) {
            // The panel gives up its touch registration before it leaves the scene; otherwise it
            // could go on claiming touches.
            panel->removeTouchDeleate();
            panel->removeFromParentAndCleanup(true);
        }
        panel = nullptr;
    }
    PromotionLayer* panel = nullptr;
    std::vector<std::string> calls;
};

class PromotionLayerTest : public StoreFixture {
  protected:
    PromotionLayer* openAt(int level, const char* minimum) {
        player_->getPlayerInfo()->setPlayerInfoPropertyWithJsonArray(
            "{\"userinfo\":{\"user_grade\":" + std::to_string(level) + "}}");
        engine::UserDefault::shared().setStringForKey("request_promotionswitch", minimum);
        lobby_.calls.clear();
        // The panel is stored and added to the scene before initWithDelegate, because below the
        // minimum level that call reports back at once and remove() needs the pointer. The
        // function then returns null.
        lobby_.panel = PromotionLayer::create();
        scene_->addChild(lobby_.panel, 5);
        lobby_.panel->initWithDelegate(&lobby_);
        return lobby_.panel;
    }
    RecordingLobby lobby_;
};

TEST_F(PromotionLayerTest, ShowsFromTheMinimumLevelAndTakesEveryTouch) {
    // A lobby button, registered before the panel as the lobby's are.
    int beneath = 0;
    engine::MenuItem* under =
        engine::MenuItemImage::create("buy_bn.png", "buy_bn-on.png", [&](engine::Ref*) { ++beneath; });
    under->setPosition(60, 160);
    engine::Menu* menu = engine::Menu::createWithItems({under});
    menu->setPosition(0, 0);
    scene_->addChild(menu, 1);
    // Level 14 is one below the minimum of 15, and level 15 further down just reaches it, so the
    // limit itself is included.
    openAt(14, "15");
    EXPECT_EQ(lobby_.calls, std::vector<std::string>{"close (no page)"});
    EXPECT_EQ(lobby_.panel, nullptr);

    PromotionLayer* panel = openAt(15, "15");
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(lobby_.calls.empty());
    EXPECT_TRUE(panel->isShown());
    ASSERT_NE(panel->getChildByTag(PromotionLayer::kBannerTag), nullptr);
    EXPECT_EQ(panel->getChildByTag(PromotionLayer::kFrameTag)->getZOrder(), 3);
    EXPECT_EQ(panel->getChildByTag(PromotionLayer::kMenuTag)->getZOrder(), 4);
    // A touch away from its buttons is claimed: the lobby's menu beneath never sees it.
    h_.tap(60, 160);
    EXPECT_EQ(beneath, 0);

    tapNode(panel->getChildByTag(PromotionLayer::kMenuTag)->getChildByTag(PromotionLayer::TagBuy));
    EXPECT_EQ(lobby_.calls, std::vector<std::string>{"buy (no page)"});
    // The same tap now reaches the lobby's button. This shows that the position was right and that
    // the panel had really claimed the earlier touch.
    h_.tap(60, 160);
    EXPECT_EQ(beneath, 1);
}

}  // namespace

namespace {

class RateURLTest : public StoreFixture {};

TEST_F(RateURLTest, AnAddressOnlyWhenTheServerConfiguredOne) {
    struct Case {
        const char *stored, *url;
    } cases[] = {{"0", ""}, {"", ""}, {"https://rate.example/slots", "https://rate.example/slots"}};
    for (const Case& c : cases) {
        engine::UserDefault::shared().setStringForKey("request_rate_url", c.stored);
        // Both a stored "0" and an empty text mean that there is no address, and the yes-or-no
        // answer must agree with the text returned below.
        EXPECT_EQ(RateURL::isOpenRate(), std::string(c.url) != "") << c.stored;
        EXPECT_EQ(RateURL::getURLFromServer(), c.url) << c.stored;
    }
    // Each read also asks the server for the value of next time.
    ASSERT_TRUE(quiet());
    size_t asked = 0;
    for (const auto& seen : scripted_.seen()) asked += seen.path.find("args=request_rate_url") != std::string::npos;
    // Three cases with two reads each make six requests.
    EXPECT_EQ(asked, 6u);
}

}  // namespace
