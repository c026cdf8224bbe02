// The store and the promotion panel opened from the lobby by taps.
#include "support/LobbyFixture.h"
#include "host/DesktopHost.h"
#include "host/HostBridge.h"
#include "store/PromotionLayer.h"
#include "store/ShopLayer.h"

namespace {

// Opens the store and the promotion panel from a lobby fed by a scripted server, and checks that
// closing them gives the lobby back. SetUp installs a desktop host on top of the lobby fixture,
// and the tests read from it which web page is showing. Taps go to menu items found by tag, and
// the lobby's child layers and enabled buttons show the outcome. The tests share the fixture's
// settings and player data, so the stored promotion flag and minimum level steer what a tap opens.
class LobbyStoreTest : public LobbyFixture {
  protected:
    void SetUp() override {
        LobbyFixture::SetUp();
        host::DesktopHost::Options options;
        options.detectDisplay = false;
        host::HostBridge::install(std::make_unique<host::DesktopHost>(options));
    }
    // Takes the lobby down while the host is still installed, the reverse of SetUp.
    void TearDown() override {
        LobbyFixture::TearDown();
        host::HostBridge::reset();
    }
    // The cast holds because SetUp installed a DesktopHost as the current host.
    host::DesktopHost& bridge() { return static_cast<host::DesktopHost&>(host::HostBridge::current()); }
    engine::MenuItem* mainItem(MainScene* lobby, int tag) {
        return static_cast<engine::MenuItem*>(
            lobby->getBackground()->getChildByTag(MainScene::TagMainMenu)->getChildByTag(tag));
    }
    // Finds the button as the first menu child with tag -1, and returns null if there is none.
    engine::Node* promotionButton(MainScene* lobby) {
        for (engine::Node* item : lobby->getBackground()->getChildByTag(MainScene::TagMainMenu)->getChildren())
            if (item->getTag() == -1) return item;
        return nullptr;
    }
    // Waits for the store's background work and gives it a frame before tapping its close button.
    void closeStore(ShopLayer* shop) {
        quiet();
        h_.frames(1);
        tapNode(shop->getBackground()->getChildByTag(ShopLayer::kMenuTag)->getChildByTag(ShopLayer::TagClose));
    }
};

TEST_F(LobbyStoreTest, TheStoreOpensOverTheBlockedLobbyAndClosesBackToIt) {
    serveScripted(record(""));
    MainScene* lobby = openLobby();
    ASSERT_NE(lobby, nullptr);
    tapNode(mainItem(lobby, MainScene::BtnStore));
    auto* shop = dynamic_cast<ShopLayer*>(lobby->getChildByTag(MainScene::TagShop));
    ASSERT_NE(shop, nullptr);
    // Drawing order 5 puts the store above the lobby, whose own buttons are disabled meanwhile.
    EXPECT_EQ(shop->getZOrder(), 5);
    EXPECT_EQ(shop->getTab(), 1);
    EXPECT_FALSE(mainItem(lobby, MainScene::BtnSet)->isEnabled());
    // The promotion button, left enabled, does not open a second way into the store.
    tapNode(promotionButton(lobby));
    EXPECT_EQ(lobby->getPromotion(), nullptr);
    closeStore(shop);
    EXPECT_EQ(lobby->getChildByTag(MainScene::TagShop), nullptr);
    EXPECT_TRUE(mainItem(lobby, MainScene::BtnSet)->isEnabled());
    EXPECT_FALSE(PlayerData::sharePlayerData()->getIsShopLayer());
}

TEST_F(LobbyStoreTest, PromotionOncePerLoginFromTheServersMinimumLevelAndBuyLeadsToTheStore) {
    serveScripted(record(""));  // level 3
    MainScene* lobby = openLobby();
    ASSERT_NE(lobby, nullptr);
    engine::UserDefault& settings = engine::UserDefault::shared();

    // After a login the hub's first load opens it once.
    settings.setBoolForKey("EnableShowShopDiscount", true);
    // Called directly in place of a finished load, with the flag set as after a login.
    lobby->calledWhenUserNetWorkFinished();
    PromotionLayer* panel = lobby->getPromotion();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getZOrder(), 5);
    EXPECT_TRUE(panel->isShown());
    EXPECT_EQ(bridge().webViewPage(), scripted_->url() + "/kestrel/SlotMachine/gameactivity.php");
    // The default passed is true, so false can only come from a stored value: opening the panel
    // used the flag up. The second load below therefore opens nothing.
    EXPECT_FALSE(settings.getBoolForKey("EnableShowShopDiscount", true));
    tapNode(panel->getChildByTag(PromotionLayer::kMenuTag)->getChildByTag(PromotionLayer::TagClose));
    EXPECT_EQ(lobby->getPromotion(), nullptr);
    EXPECT_EQ(bridge().webViewPage(), "");
    lobby->calledWhenUserNetWorkFinished();
    EXPECT_EQ(lobby->getPromotion(), nullptr);

    // The button opens it whenever the level reaches the server's minimum.
    struct Case {
        const char* minimum;
        bool shown;
    } cases[] = {{"4", false}, {"3", true}, {"abc", false}, {"12a", false}};
    // The record's level is 3, so a minimum of 4 keeps the panel shut and 3 opens it. Text that is
    // not a whole number keeps it shut too: "abc" taken as 0 would have opened it.
    for (const Case& c : cases) {
        settings.setStringForKey("request_promotionswitch", c.minimum);
        tapNode(promotionButton(lobby));
        EXPECT_EQ(lobby->getPromotion() != nullptr, c.shown) << c.minimum;
        EXPECT_EQ(bridge().webViewPage().empty(), !c.shown);
        if (!c.shown) continue;
        EXPECT_EQ(lobby->getPromotion()->getZOrder(), 100);
        // Buy: the page goes before the store opens.
        panel = lobby->getPromotion();
        tapNode(panel->getChildByTag(PromotionLayer::kMenuTag)->getChildByTag(PromotionLayer::TagBuy));
        EXPECT_EQ(lobby->getPromotion(), nullptr);
        EXPECT_EQ(bridge().webViewPage(), "");
        auto* shop = dynamic_cast<ShopLayer*>(lobby->getChildByTag(MainScene::TagShop));
        ASSERT_NE(shop, nullptr);
        // The store must be closed again, or the next round's tap would find the lobby blocked.
        closeStore(shop);
        EXPECT_TRUE(mainItem(lobby, MainScene::BtnSet)->isEnabled());
    }
}

}  // namespace
