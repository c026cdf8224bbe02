#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "account/PlayerDataChangeDelegate.h"
#include "engine/2d/Layer.h"
#include "widgets/CutomWaitingView.h"
#include "engine/base/RefPtr.h"
#include "engine/ui/ScrollViewDelegate.h"
#include "store/StoreProduct.h"

namespace engine {
class ScrollView;
}
class PaypalLayer;
class ShowProductsDelegate;

// One tab of the store: the product list of one class fetched from the
// server, laid out in rows, and the purchase of the product pressed.
//
// A purchase: session check; then either the host's store service (polled
// every 0.1 s for its status, the purchase data and its signature sent to the
// server for verification, the record refreshed) or, when the server offers
// PayPal at login, the PayPal page in the host's web view (the record
// refreshed once its panel is closed and compared with the balances taken
// when the tab opened). Only one purchase runs per view.
//
// Decisions:
// - A waiting view never outlives the step it covers: a failed session-check
//   transfer, store statuses 2 to 5 (failed, no store application, store
//   unreachable, bought but not consumed), delivered purchase data that is
//   empty and a refresh that fails all take it down; an empty purchase also
//   says "Puchase faild,please try again". So does a store that answers
//   "nothing yet" for kStoreWaitSeconds (a status outside the host table reads
//   so): the purchase is given up and the store connection released.
// - Any PayPal value other than 0 means PayPal: the purchase ends when the
//   PayPal panel closes.
// - Products that cannot be shown (see StoreProduct) are left out, and a
//   list keeps at most kMaxProducts rows: a tab is something to look at, not
//   a dump of whatever arrived.
// - A row fires only on a tap that began inside the list's window and did not
//   scroll it, so dragging the list never buys what the finger rests on.
class ShowProducts : public engine::Layer, public engine::ScrollViewDelegate, public PlayerDataChangeDelegate {
  public:
    enum class State { Idle, SessionCheck, WaitingForStore, Verifying, PayPalOpen, Refreshing, Done };

    ENGINE_CREATE_FUNC(ShowProducts)
    bool init() override;
    const char* getClassName() const override { return "ShowProducts"; }
    ~ShowProducts() override;

    // The most recently initialised view (the PayPal panel reports to it).
    static ShowProducts* share();

    void initInterfaceWithDelegate(ShowProductsDelegate* delegate, int productClass);
    // A row was pressed: `tag` is the row's tag.
    void ProductSelected(int tag);
    // The PayPal panel is gone.
    void paypalLayerClosed();

    void changeSuccessForPlayerData() override;
    void changeFaildForPlayerData() override;

    bool onTouchBegan(engine::Touch* touch) override;
    void onExit() override;

    int getProductClass() const { return productClass_; }
    const std::vector<StoreProduct>& getProducts() const { return products_; }
    State getState() const { return state_; }
    bool isStorePurchase() const { return storePath_; }
    const std::string& getOrderTime() const { return orderTime_; }
    const std::string& getProductName() const { return productName_; }
    engine::ScrollView* getScrollView() const { return scrollView_; }
    CutomWaitingView* getWaitingView() const { return waitingView_.get(); }

    // The row tag of product `index` in class `productClass`.
    static int tagBase(int productClass);
    // "userId-year-month-day-hour:minute:second", the month counted from 0.
    static std::string orderTimeText(int userId, const std::tm& local);
    // The name a product is reported to the host with; `previous` for an
    // unknown booster.
    static std::string productNameFor(int productClass, const std::string& productId, const std::string& previous);
    // The PayPal page of a product for this player.
    static std::string payPalAddress(const std::string& price, const std::string& userName,
                                     const std::string& productId);
    // Lists longer than this are cut.
    static constexpr size_t kMaxProducts = 60;
    static constexpr int kPaypalLayerZOrder = 15;
    // How long the host's store may answer "nothing yet" before the purchase is given up.
    static constexpr float kStoreWaitSeconds = 300;
    static constexpr const char* kProductsPath = "/kestrel/SlotMachine/iapproduct_.php";
    static constexpr const char* kSessionPath = "/kestrel/SlotMachine/android.php";
    static constexpr const char* kVerifyPath = "/kestrel/SlotMachine/iapverify_android.php";

  private:
    void productsArrived(const Json::Value& root);
    void layOut();
    void sessionChecked(const std::string& text);
    void startPurchase();
    void checkPurchase();
    void buyProductSever(const std::string& data, const std::string& signature);
    void verified(const Json::Value& root);
    void refreshRecord();
    void startWait();
    void stopWait();
    void endStoreConnection();

    ShowProductsDelegate* delegate_ = nullptr;
    int productClass_ = 0;
    std::vector<StoreProduct> products_;
    int selected_ = -1;
    std::string productName_;
    std::string amountText_;
    std::string orderTime_;
    bool storePath_ = true;
    bool handled_ = false;
    float storeWaited_ = 0;
    State state_ = State::Idle;
    engine::RefPtr<CutomWaitingView> waitingView_;
    engine::ScrollView* scrollView_ = nullptr;
    engine::Point touchStart_;
    bool detached_ = false;
    // The balances when the tab opened: x3, x5, x10 boosters, chips, coins.
    int snapThree_ = 0, snapFive_ = 0, snapTen_ = 0, snapChips_ = 0;
    long long snapCoins_ = 0;

    static ShowProducts* shared_;
};
