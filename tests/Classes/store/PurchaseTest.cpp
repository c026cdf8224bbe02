// Purchases end to end: the store panel, the desktop host's store signing
// with a key made for the test, and the reference server verifying with the
// public half.
#include "app/DeviceInfo.h"
#include "store/PaypalLayer.h"
#include "StoreFixture.h"
#include "support/ReferenceServer.h"

#ifdef SLOT_SERVER_EXE

namespace {

// The desktop host that remembers the purchase it delivered and, when told,
// hands that same purchase over again (a replay).
class ReplayingHost : public host::DesktopHost {
  public:
    using host::DesktopHost::DesktopHost;
    std::string getPurchase() override {
        // Data and signature are both kept from the last real delivery. With replay set, neither
        // getter asks the base class, so the server receives exactly the pair it has already seen.
        if (!replay) data = host::DesktopHost::getPurchase();
        return data;
    }
    std::string getSignature() override {
        if (!replay) signature = host::DesktopHost::getSignature();
        return signature;
    }
    bool replay = false;
    std::string data, signature;
};

class PurchaseTest : public StoreFixture {
  protected:
    void start(const std::string& extra = "") {
        // The key files are written before the server starts, since its command line names the
        // public one. The second pair leaves only its private half on disk: purchases signed with
        // it look complete, but the server holds no key that matches.
        key_.writePrivate(h_.dataDir() + "store-private.pem");
        key_.writePublicPem(h_.dataDir() + "store-public.pem");
        other_.writePrivate(h_.dataDir() + "other-private.pem");
        server_ = std::make_unique<testsupport::ReferenceServer>(
            SLOT_SERVER_EXE, "--store-key-file " + h_.dataDir() + "store-public.pem " + extra);
        ASSERT_TRUE(server_->running());
        useServer(server_->url());
        ServerRequest::Options options;
        options.path = "/kestrel/SlotMachine/register.php";
        options.body = ServerRequest::buildBody({{"username", "Buyer_1"},
                                                 {"password", "secret99"},
                                                 {"userType", "RealUser"},
                                                 {"DeviceID", "a1b2c3d4e5f6"},
                                                 {"localcountry", "DE"},
                                                 {"userheadepic", "user_headpic-05.png"}});
        options.tag = "POST test";
        options.cookieMode = ServerRequest::CookieMode::Store;
        options.read = ServerRequest::Read::Json;
        ServerRequest::Handlers handlers;
        // The handler fills the shared player from the registration reply. The PayPal switch is
        // taken from a text value only, so "1" gives 1, while a missing or differently typed
        // member gives 0.
        handlers.onReply = [this](const ServerRequest::Reply& reply) {
            player_->setPlayerInfoPropertyWithJsonArray(reply.body);
            const Json::Value& payPal = reply.root["isPayPal"];
            player_->setPayPalOpne(payPal.isString() ? std::atoi(payPal.asCString()) : 0);
        };
        ServerRequest::send(nullptr, options, handlers);
        // Waiting here also ensures that the handler, which captures this, has run before start()
        // returns.
        ASSERT_TRUE(quiet());
        // This is the balance that all later amounts build on.
        ASSERT_EQ(coins(), "10000");
    }
    ReplayingHost& installReplayingHost(const std::string& keyFile) {
        host::DesktopHost::Options options;
        options.detectDisplay = false;
        options.store.answer = host::DesktopStore::Answer::Approve;
        options.store.signingKeyFile = keyFile;
        auto bridge = std::make_unique<ReplayingHost>(options);
        // The reference is taken before the move, because the pointer is empty afterwards. The
        // bridge owns the host, so the reference must not be used once another host is installed.
        ReplayingHost& ref = *bridge;
        host::HostBridge::install(std::move(bridge));
        return ref;
    }
    // Opens the tab, buys its product `index` and waits for the panel to settle.
    void buy(int tab, int index) {
        h_.clearMessages();
        open(tab);
        ASSERT_TRUE(quiet());
        h_.frames(1);
        // The product list comes from the server, so its size is checked before a row is tapped.
        ASSERT_GT(products()->getProducts().size(), static_cast<size_t>(index));
        tapProduct(index);
        // A purchase can end in two ways. On success the panel calls the opener, and the
        // background work has to be finished too; on failure or cancel the store stays open and
        // its product panel returns to Idle.
        ASSERT_TRUE(runUntil([this] {
            return (engine::BackgroundWork::inFlight() == 0 && !opener_.calls.empty()) ||
                   (products() && products()->getState() == ShowProducts::State::Idle);
        }));
        h_.frames(2);
    }
    // The server's record, refreshed.
    std::string coins() {
        // The amount is read after a round trip to the server, so it shows what the server has
        // recorded and not what the client added up.
        player_->commitUpdateRequest();
        quiet();
        return player_->getPlayerInfo()->getTotalMoney();
    }

    StoreKeyPair key_, other_;
    std::unique_ptr<testsupport::ReferenceServer> server_;
};

// Three attempts with the same product: the first raises 10000 to 20000, and neither the repeated
// delivery nor the one signed with the other key may move it from there.
TEST_F(PurchaseTest, ASignedPurchaseIsCreditedOnceAndNeitherAReplayNorAStrangersKeyCredits) {
    start();
    ReplayingHost& bridge = installReplayingHost(h_.dataDir() + "store-private.pem");
    buy(1, 0);  // amberTrail_iap_coins_1: 10,000 coins
    EXPECT_EQ(dialogs(), std::vector<std::string>{"Purchase successful / Google Play Store"});
    EXPECT_EQ(opener_.calls, std::vector<std::string>{"refresh"});
    EXPECT_FALSE(player_->getIsShopLayer());
    EXPECT_EQ(player_->getPlayerInfo()->getTotalMoney(), "20000");
    // The panel must not stay registered as the player's delegate after it is gone.
    EXPECT_EQ(player_->getPlayerChangeDelegate(), nullptr);
    // Without captured data the replay below would send nothing and fail for the wrong reason.
    ASSERT_FALSE(bridge.data.empty());

    // Set after the first purchase, so that the host has a genuine, already credited delivery to
    // hand over again.
    bridge.replay = true;
    buy(1, 0);
    EXPECT_EQ(dialogs(), std::vector<std::string>{"Puchase faild,please try again / Google Play Store"});
    EXPECT_TRUE(opener_.calls.empty());
    EXPECT_EQ(products()->getWaitingView(), nullptr);
    // A failed purchase leaves the store open, so the test closes it before the next one.
    opener_.remove();
    EXPECT_EQ(coins(), "20000");

    // This replaces the earlier host, so `bridge` must not be touched from here on.
    installReplayingHost(h_.dataDir() + "other-private.pem");
    buy(1, 0);
    EXPECT_EQ(dialogs(), std::vector<std::string>{"Puchase faild,please try again / Google Play Store"});
    opener_.remove();
    EXPECT_EQ(coins(), "20000");

    // Boosters credit their counter.
    installReplayingHost(h_.dataDir() + "store-private.pem");
    buy(2, 1);  // amberTrail_iap_5X_1: five x3 boosters
    EXPECT_EQ(dialogs(), std::vector<std::string>{"Purchase successful / Google Play Store"});
    EXPECT_EQ(player_->getPlayerInfo()->getThreeTimes(), 5);
}

TEST_F(PurchaseTest, ACancelledPurchaseChangesNothing) {
    start();
    // The right signing key is configured, so the cancel answer alone is what prevents a credit.
    installHost(host::DesktopStore::Answer::Cancel, h_.dataDir() + "store-private.pem");
    buy(1, 0);
    EXPECT_TRUE(dialogs().empty());
    EXPECT_TRUE(opener_.calls.empty());
    EXPECT_EQ(products()->getWaitingView(), nullptr);
    opener_.remove();
    EXPECT_EQ(coins(), "10000");
}

TEST_F(PurchaseTest, PayPalEndsInSuccessWhenPaidAndInCancelWhenNot) {
    start("--paypal 1");
    ASSERT_EQ(player_->getPayPalOpne(), 1);
    // The host's own store would answer with a cancel, so a success in this test can only come
    // through the PayPal page.
    host::DesktopHost& bridge = installHost(host::DesktopStore::Answer::Cancel);
    struct Case {
        const char* button;  // pressed on the page; null: closed unpaid
        const char* dialog;
        const char* coins;
    } cases[] = {
        {"Pay", "Purchase successful / PayPal Store", "20000"},
        {"Cancel", "Purchase Cancel / PayPal Store", "20000"},
        {nullptr, "Purchase Cancel / PayPal Store", "20000"},
    };
    // The cases share one account and run in order: the paid one raises 10000 to 20000, and the
    // two unpaid ones must leave it there.
    for (const Case& c : cases) {
        h_.clearMessages();
        open(1);
        ASSERT_TRUE(quiet());
        h_.frames(1);
        tapProduct(0);
        ASSERT_TRUE(quiet());
        h_.frames(1);
        PaypalLayer* panel = nullptr;
        // The page's panel is a direct child of the scene and not of the store, so it is found by
        // its type among the scene's children.
        for (engine::Node* child : scene_->getChildren())
            if (auto* p = dynamic_cast<PaypalLayer*>(child)) panel = p;
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->getZOrder(), ShowProducts::kPaypalLayerZOrder);
        EXPECT_EQ(bridge.webViewPage(), panel->getUrl());
        // rfind with position 0 tests for a prefix without searching the rest of the address.
        EXPECT_EQ(panel->getUrl().rfind(server_->url() + "/kestrel/SlotMachine/paypal/index.php?price=0.99&param=", 0),
                  0u);
        // While the page is up the store beneath takes no touch.
        tapNode(opener_.shop->getBackground()->getChildByTag(ShopLayer::kMenuTag)->getChildByTag(ShopLayer::TagBoosters));
        EXPECT_EQ(opener_.shop->getTab(), 1);
        std::string error;
        if (c.button) {
            ASSERT_TRUE(bridge.pressWebViewButton(c.button, error)) << error << " " << panel->getUrl();
        }
        // The panel is closed in all three cases, also after a button on the page was pressed. The
        // result dialog is awaited after that, so the outcome does not depend on how the page was
        // left.
        tapNode(panel->getChildByTag(PaypalLayer::kCloseMenuTag)->getChildByTag(PaypalLayer::kCloseItemTag));
        EXPECT_EQ(bridge.webViewPage(), "");
        ASSERT_TRUE(runUntil([this] { return !opener_.calls.empty(); }));
        EXPECT_EQ(dialogs(), std::vector<std::string>{c.dialog});
        EXPECT_EQ(opener_.calls, std::vector<std::string>{"refresh"});
        EXPECT_EQ(player_->getPlayerInfo()->getTotalMoney(), c.coins);
    }
}

// The name contains a quotation mark, which must arrive escaped in the JSON. The members are
// compared as one text, so their order and the absence of spaces count as well.
TEST(PayPalAddress, MembersInOrderAsBase64OfCompactJson) {
    harness::Harness h;
    engine::UserDefault::shared().setStringForKey(ServerRequest::kServerBaseURLKey, "http://srv:9");
    DeviceInfo::shareDefault()->readDeviceText(
        "appId=com.marigold.Game,model=m,systemVersion=s,deviceId=d,appVersion=1.0.0,Country=DE");
    const std::string address = ShowProducts::payPalAddress("4.99", "ann\"x", "amberTrail_iap_coins_2");
    const std::string prefix = "http://srv:9/kestrel/SlotMachine/paypal/index.php?price=4.99&param=";
    ASSERT_EQ(address.rfind(prefix, 0), 0u);
    EXPECT_EQ(ParseData(address.substr(prefix.size())),
              R"({"userName":"ann\"x","proId":"amberTrail_iap_coins_2","appId":"com.marigold.Game",)"
              R"("appVersion":"1.0.0","Country":"DE"})");
    // Releases the shared device data, so that the values read here do not carry over into other
    // tests.
    DeviceInfo::releaseShare();
}

}  // namespace

#endif
