/*
 * Tests the store panel with a scripted server and replaceable hosts: how product records become
 * row texts, how the tabs fill and scroll, and how a purchase that delivers nothing ends. A tap on
 * a row first triggers a session check at the server; if that lets it go on, the host's store is
 * started and its status is polled while a waiting view covers the panel. The tests set the
 * server's answer or the host's status beforehand, then advance frames and time by hand. The
 * recurring rule is that a failed step takes the waiting view down and leaves the panel Idle,
 * ready for another tap.
 */
#include "app/FileOperation.h"
#include "engine/2d/Label.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/ScrollView.h"
#include "StoreFixture.h"
#include "store/StoreProduct.h"
#include "widgets/CutomWaitingView.h"

namespace {

// A text that does not parse is not reported here. For the refusal cases below that is enough,
// since the product reader has to turn down whatever comes out.
Json::Value parse(const std::string& text) {
    Json::Value v;
    ServerRequest::parseJson(text, v);
    return v;
}

// Looks at direct children only and keeps their order, so the expected texts must be listed in the
// order in which the row adds its labels.
std::vector<std::string> labelTexts(engine::Node* row) {
    std::vector<std::string> texts;
    for (engine::Node* c : row->getChildren())
        if (auto* label = dynamic_cast<engine::Label*>(c)) texts.push_back(label->getString());
    return texts;
}

}  // namespace

// The total is the base amount plus its free share: 50000 with 0.2 gives 50000 + 10000 = 60,000,
// and 80 with 0.125 gives 90. The share is printed as a percentage that keeps a needed decimal, as
// in 12.5%. Prices get separators as well but keep their decimals as sent.
TEST(StoreProduct, RowTexts) {
    struct Case {
        const char *gold, *free, *money;
        const char *total, *base, *price, *percent;
    } cases[] = {
        {"50000", "0.2", "4.99", "60,000", "50,000", "$ 4.99", "20%"},
        {"1000000", "0.5", "99.99", "1,500,000", "1,000,000", "$ 99.99", "50%"},
        {"120000", "0.2", "1234", "144,000", "120,000", "$ 1,234", "20%"},
        {"3", "0", "0.99", "3", "3", "$ 0.99", "0%"},
        {"80", "0.125", "2", "90", "80", "$ 2", "12.5%"},
    };
    for (const Case& c : cases) {
        StoreProduct p;
        ASSERT_TRUE(StoreProduct::fromJson(parse(std::string("{\"product_id\":\"x\",\"product_gold\":\"") + c.gold +
                                                 "\",\"product_free\":\"" + c.free + "\",\"product_money\":\"" +
                                                 c.money + "\"}"),
                                           p))
            << c.gold;
        EXPECT_EQ(p.totalAmountText(), c.total);
        EXPECT_EQ(p.baseAmountText(), c.base);
        EXPECT_EQ(p.priceText(), c.price);
        EXPECT_EQ(p.freeText(), c.percent);
    }
}

TEST(StoreProduct, ProductsThatCannotBeShownAreRefused) {
    // One character over the limit, the shortest id that has to be refused for its length.
    const std::string longId(StoreProduct::kMaxIdLength + 1, 'a');
    // Each record has a single defect: a missing id, a number where a text is expected, letters,
    // an exponent, a minus sign, a point without decimals, an amount that is too large, an empty
    // id, an overlong id, and an array in place of an object.
    for (const std::string& bad : {
             std::string(R"({"product_gold":"5","product_free":"0","product_money":"1"})"),
             std::string(R"({"product_id":"x","product_gold":5,"product_free":"0","product_money":"1"})"),
             std::string(R"({"product_id":"x","product_gold":"abc","product_free":"0","product_money":"1"})"),
             std::string(R"({"product_id":"x","product_gold":"5","product_free":"1e5","product_money":"1"})"),
             std::string(R"({"product_id":"x","product_gold":"5","product_free":"-0.2","product_money":"1"})"),
             std::string(R"({"product_id":"x","product_gold":"5","product_free":"0","product_money":"1."})"),
             std::string(R"({"product_id":"x","product_gold":"9999999999999","product_free":"0","product_money":"1"})"),
             std::string(R"({"product_id":"","product_gold":"5","product_free":"0","product_money":"1"})"),
             R"({"product_id":")" + longId + R"(","product_gold":"5","product_free":"0","product_money":"1"})",
             std::string(R"(["product_id"])"),
         }) {
        StoreProduct p;
        EXPECT_FALSE(StoreProduct::fromJson(parse(bad), p)) << bad;
    }
}

TEST(ShowProductsText, OrderTimeNamesAndPayPalPage) {
    std::tm t{};
    // The C library counts years from 1900, so 126 stands for 2026.
    t.tm_year = 126;
    t.tm_mon = 0;  // January: the C library's 0
    t.tm_mday = 5;
    t.tm_hour = 7;
    t.tm_min = 8;
    t.tm_sec = 9;
    // The month appears as the C library stores it, so January is 00 and not 01. The other parts
    // are padded to two digits.
    EXPECT_EQ(ShowProducts::orderTimeText(42, t), "42-2026-00-05-07:08:09");

    // The number in a booster id is not the multiplier shown: 10X gives 3倍, 3X gives 5倍 and 5X
    // gives 10倍. An id that is not recognised keeps the previous name, as the last entry shows.
    // Classes 1 and 3 have one fixed name each.
    struct Name {
        int productClass;
        const char *id, *previous, *name;
    } names[] = {{1, "amberTrail_iap_coins_1", "", "金币"},   {3, "amberTrail_iap_chips_1", "", "抽奖筹码"},
                 {2, "amberTrail_iap_10X_1", "", "3倍"},      {2, "amberTrail_iap_3X_2", "", "5倍"},
                 {2, "amberTrail_iap_5X_3", "", "10倍"},      {2, "amberTrail_iap_20X_9", "5倍", "5倍"}};
    for (const Name& n : names)
        EXPECT_EQ(ShowProducts::productNameFor(n.productClass, n.id, n.previous), n.name) << n.id;
}

class ShopLayerTest : public StoreFixture {};

// A host whose store answers with a fixed status and purchase data.
class StatusHost : public host::DesktopHost {
  public:
    // The status never changes, so a test can hold the purchase in one state for as long as it
    // likes. The counters show whether the store was started and how often it was released.
    StatusHost(int status, std::string data) : status_(status), data_(std::move(data)) {}
    void goShopping(const std::string&, const std::string&, const std::string&) override { ++started; }
    int getPurchaseStatus() override { return status_; }
    std::string getPurchase() override { return data_; }
    std::string getSignature() override { return "c2ln"; }
    void googlePlayDispose() override { ++disposed; }
    int started = 0, disposed = 0;

  private:
    int status_;
    std::string data_;
};

TEST_F(ShopLayerTest, TabsShowTheirListsAndTheSelectedTabSitsLower) {
    // The answer depends on the requested class: nine boosters for class 2, two products
    // otherwise. The different sizes show which list the panel has loaded.
    scripted_.on("/kestrel/SlotMachine/iapproduct_.php", [](const testsupport::ScriptedServer::Seen& seen) {
        return testsupport::ScriptedServer::reply(200, seen.body.find("ShopClass=2") != std::string::npos
                                                           ? productList(9, "amberTrail_iap_3X_")
                                                           : productList(2));
    });
    ShopLayer* shop = open(1);
    EXPECT_TRUE(player_->getIsShopLayer());
    ASSERT_TRUE(quiet());
    h_.frames(1);
    ASSERT_EQ(products()->getProducts().size(), 2u);
    auto* menu = shop->getBackground()->getChildByTag(ShopLayer::kMenuTag);
    auto tab = [&](int tag) { return static_cast<engine::MenuItem*>(menu->getChildByTag(tag)); };
    EXPECT_FALSE(tab(ShopLayer::TagCoins)->isEnabled());
    // The y axis points up, so 230 against 231 puts the selected tab one unit lower. It is also
    // disabled, so it cannot be tapped again.
    EXPECT_EQ(tab(ShopLayer::TagCoins)->getPositionY(), 230);
    EXPECT_EQ(tab(ShopLayer::TagBoosters)->getPositionY(), 231);

    // The coin row: total, struck base, price, free share.
    engine::Node* container = products()->getScrollView()->getContainer();
    engine::Node* first = container->getChildren()[0]->getChildByTag(99100);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(labelTexts(first), (std::vector<std::string>{"60,000", "50,000", "$ 4.99", "20%"}));

    // Earlier sounds are cleared so that the comparison sees those of the tab tap alone.
    sound_.clear();
    tapNode(tab(ShopLayer::TagBoosters));
    EXPECT_EQ(sound_.playedFiles(), std::vector<std::string>{"shop.ogg"});
    ASSERT_TRUE(quiet());
    h_.frames(1);
    EXPECT_EQ(shop->getTab(), 2);
    EXPECT_EQ(products()->getProducts().size(), 9u);
    EXPECT_TRUE(tab(ShopLayer::TagCoins)->isEnabled());
    EXPECT_FALSE(tab(ShopLayer::TagBoosters)->isEnabled());
    EXPECT_EQ(scripted_.seen().back().body, "BundleID=com.marigold.Game&ShopClass=2");

    tapNode(menu->getChildByTag(ShopLayer::TagClose));
    EXPECT_EQ(opener_.calls, std::vector<std::string>{"exit"});
    EXPECT_FALSE(player_->getIsShopLayer());
}

// Nine products fill three rows and fit the visible height of 128, so touch scrolling stays off. A
// tenth opens a fourth row, and the list must then scroll.
TEST_F(ShopLayerTest, NineBoostersFitWithoutScrollingAndATenthScrolls) {
    for (int count : {9, 10}) {
        scripted_.on("/kestrel/SlotMachine/iapproduct_.php",
                     testsupport::ScriptedServer::reply(200, productList(count, "amberTrail_iap_3X_")));
        open(2);
        ASSERT_TRUE(quiet());
        h_.frames(1);
        engine::ScrollView* list = products()->getScrollView();
        ASSERT_NE(list, nullptr);
        // The row's height is read from a real row, so the expected sizes below follow the artwork
        // and need no fixed number.
        const engine::Size row = list->getContainer()->getChildren()[0]->getChildByTag(99200)->getContentSize();
        if (count == 9) {
            EXPECT_FALSE(list->isTouchEnabled());
            EXPECT_EQ(list->getContentSize().height, 128);
        } else {
            // Four rows: the top one at 3 × (h + 7) + 1.
            const float top = 3 * (row.height + 7) + 1;
            EXPECT_TRUE(list->isTouchEnabled());
            EXPECT_FLOAT_EQ(list->getContentSize().height, top + row.height);
            // The offset is negative so that the list starts at its top row. With a row height of
            // 30, for example, the top row would sit at 3 × 37 + 1 = 112, the content would be 142
            // high and the offset would be 128 - 142 = -14.
            EXPECT_FLOAT_EQ(list->getContentOffset().y, 128 - (top + row.height));
        }
        opener_.remove();
    }
}

// None of the first five bodies yields a product: they are empty, a web page, an object without a
// list, an empty array, and an array of unusable entries. The sixth is valid but far too long and
// must be cut at kMaxProducts. In each case the waiting view has to go and the close button has to
// work.
TEST_F(ShopLayerTest, BadProductListsLeaveTheTabEmptyAndTheStoreUsable) {
    const std::string huge = productList(500);
    for (const std::string& body : {std::string(""), std::string("<html>"), std::string("{\"result\":\"1\"}"),
                                    std::string("[]"), std::string(R"([{"product_id":7},"x",null])"), huge}) {
        scripted_.on("/kestrel/SlotMachine/iapproduct_.php", testsupport::ScriptedServer::reply(200, body));
        open(1);
        ASSERT_TRUE(quiet());
        h_.frames(1);
        EXPECT_EQ(products()->getWaitingView(), nullptr);
        EXPECT_EQ(products()->getProducts().size(), body == huge ? ShowProducts::kMaxProducts : 0u);
        tapNode(opener_.shop->getBackground()->getChildByTag(ShopLayer::kMenuTag)->getChildByTag(ShopLayer::TagClose));
        EXPECT_EQ(opener_.calls, std::vector<std::string>{"exit"});
    }
}

// The reply to the session check decides what follows a tap: "1" leads to the login, "0" closes
// the store through the opener, and an error status leaves the store open with the row usable.
TEST_F(ShopLayerTest, SessionCheckLeavesForLoginClosesOrGoesOn) {
    scripted_.on("/kestrel/SlotMachine/iapproduct_.php", testsupport::ScriptedServer::reply(200, productList(2)));
    struct Case {
        testsupport::ScriptedServer::Reply reply;
        int logins;
        std::vector<std::string> calls;
    } cases[] = {
        {testsupport::ScriptedServer::reply(200, "1", "text/plain"), 1, {}},
        {testsupport::ScriptedServer::reply(200, "0", "text/plain"), 0, {"exit"}},
        {testsupport::ScriptedServer::reply(500, "", "text/plain"), 0, {}},
    };
    for (const Case& c : cases) {
        scripted_.on("/kestrel/SlotMachine/android.php", c.reply);
        // The counter belongs to the fixture and would otherwise carry the first case's login into
        // the next ones.
        loginSwitches_ = 0;
        open(1);
        ASSERT_TRUE(quiet());
        h_.frames(1);
        tapProduct(0);
        ASSERT_TRUE(quiet());
        h_.frames(1);
        EXPECT_EQ(loginSwitches_, c.logins);
        EXPECT_EQ(opener_.calls, c.calls);
        // The panel is examined only if the store is still open and no login switch took place; in
        // the other cases there may be no product list left to ask.
        if (opener_.shop && c.logins == 0) {
            // A failed check takes its waiting view down; the row works again.
            EXPECT_EQ(products()->getWaitingView(), nullptr);
            EXPECT_EQ(products()->getState(), ShowProducts::State::Idle);
        }
        opener_.remove();
    }
}

TEST_F(ShopLayerTest, StoreStatusesThatDeliverNothingTakeTheWaitingViewDown) {
    scripted_.on("/kestrel/SlotMachine/iapproduct_.php", testsupport::ScriptedServer::reply(200, productList(1)));
    // This answer to the session check lets the purchase go on to the host's store.
    scripted_.on("/kestrel/SlotMachine/android.php", testsupport::ScriptedServer::reply(200, "2", "text/plain"));
    // Cancelled in the store; a delivery without data.
    struct Case {
        host::DesktopStore::Answer answer;
        std::string keyFile;
        const char* dialog;
    } cases[] = {
        {host::DesktopStore::Answer::Cancel, "", nullptr},
        {host::DesktopStore::Answer::Approve, "/nonexistent.pem", nullptr},
    };
    for (const Case& c : cases) {
        installHost(c.answer, c.keyFile);
        h_.clearMessages();
        open(1);
        ASSERT_TRUE(quiet());
        h_.frames(1);
        tapProduct(0);
        ASSERT_TRUE(quiet());
        // The store's status is polled over time, so the clock has to move before the outcome
        // reaches the panel.
        h_.step(0.2f);
        EXPECT_EQ(products()->getWaitingView(), nullptr);
        EXPECT_EQ(products()->getState(), ShowProducts::State::Idle);
        EXPECT_TRUE(h_.messages().empty());
        // A status of 0 means that there is nothing to report. A status left over from this
        // purchase could be taken for the result of the next one.
        EXPECT_EQ(host::HostBridge::current().getPurchaseStatus(), 0) << "the store connection is released";
        opener_.remove();
    }
}

// Runs through the statuses 2 to 6 with a host that delivers no data. All of them have to release
// the store exactly once and return the panel to Idle, but only 6 tells the player with a dialog.
TEST_F(ShopLayerTest, EveryStoreStatusThatEndsThePurchaseTakesTheWaitingViewDown) {
    scripted_.on("/kestrel/SlotMachine/iapproduct_.php", testsupport::ScriptedServer::reply(200, productList(1)));
    scripted_.on("/kestrel/SlotMachine/android.php", testsupport::ScriptedServer::reply(200, "2", "text/plain"));
    struct Case {
        int status;
        const char* data;
        bool dialog;
    } cases[] = {{2, "", false}, {3, "", false}, {4, "", false}, {5, "", false}, {6, "", true}};
    for (const Case& c : cases) {
        auto owned = std::make_unique<StatusHost>(c.status, c.data);
        // The reference is taken before the move below empties the pointer. It stays usable in
        // this round because the host remains installed until the next case replaces it.
        StatusHost& bridge = *owned;
        host::HostBridge::install(std::move(owned));
        h_.clearMessages();
        open(1);
        ASSERT_TRUE(quiet());
        h_.frames(1);
        tapProduct(0);
        ASSERT_TRUE(quiet());
        h_.step(0.2f);
        EXPECT_EQ(bridge.started, 1) << c.status;
        // Exactly one release: none would leave the store connection open, and a second would mean
        // that the end of the purchase was handled twice.
        EXPECT_EQ(bridge.disposed, 1) << c.status;
        EXPECT_EQ(products()->getWaitingView(), nullptr) << c.status;
        EXPECT_EQ(dialogs(), c.dialog ? std::vector<std::string>{"Puchase faild,please try again / Google Play Store"}
                                      : std::vector<std::string>{})
            << c.status;
        // Nothing was sent for verification; the row can be pressed again.
        for (const auto& seen : scripted_.seen()) EXPECT_EQ(seen.path.find("iapverify"), std::string::npos);
        EXPECT_EQ(products()->getState(), ShowProducts::State::Idle);
        opener_.remove();
    }
}

// An unknown status is read as 0, the same as no news yet, so it neither completes nor fails the
// purchase. What ends the wait is the time limit, after which the player gets the failure dialog.
TEST_F(ShopLayerTest, StatusesOutsideTheHostTableReadAsNothingYetUntilThePurchaseIsGivenUp) {
    for (int status : {-1, 7, 10, 42}) {
        host::HostBridge::install(std::make_unique<StatusHost>(status, ""));
        EXPECT_EQ(FileOperation::getPurchaseInfo(), 0) << status;
    }
    scripted_.on("/kestrel/SlotMachine/iapproduct_.php", testsupport::ScriptedServer::reply(200, productList(1)));
    scripted_.on("/kestrel/SlotMachine/android.php", testsupport::ScriptedServer::reply(200, "2", "text/plain"));
    auto owned = std::make_unique<StatusHost>(42, "");
    StatusHost& bridge = *owned;
    host::HostBridge::install(std::move(owned));
    open(1);
    ASSERT_TRUE(quiet());
    h_.frames(1);
    tapProduct(0);
    ASSERT_TRUE(quiet());
    // One second short of the limit, the purchase must still be pending and the store connection
    // still held.
    h_.step(ShowProducts::kStoreWaitSeconds - 1);
    EXPECT_NE(products()->getWaitingView(), nullptr);
    EXPECT_EQ(bridge.disposed, 0);
    // Two more seconds bring the total to one second past the limit, so the purchase is given up:
    // the waiting view goes, and the store is released once.
    h_.step(2);
    EXPECT_EQ(products()->getWaitingView(), nullptr);
    EXPECT_EQ(bridge.disposed, 1);
    EXPECT_EQ(dialogs(), std::vector<std::string>{"Puchase faild,please try again / Google Play Store"});
    // The panel closes again.
    tapNode(opener_.shop->getBackground()->getChildByTag(ShopLayer::kMenuTag)->getChildByTag(ShopLayer::TagClose));
    // Giving up must not leave the panel stuck, so the close button has to reach the opener as
    // usual.
    EXPECT_EQ(opener_.calls, std::vector<std::string>{"exit"});
}
