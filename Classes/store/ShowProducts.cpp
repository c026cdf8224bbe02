/*
 * Loads the products of one class, shows them as rows and carries a purchase from the tap to the
 * refreshed balance. state_ drives it: a tap in Idle leads to a session check, then
 * startPurchase() branches to the store or to PayPal, and the timer "purchaseCheck" polls the
 * outcome of both. The store path first has the server verify the purchase data; both then meet in
 * refreshRecord(), whose answer comes back as changeSuccessForPlayerData() or
 * changeFaildForPlayerData(). Completions look at detached_, because a request can outlive the
 * view's time on stage.
 */
#include "store/ShowProducts.h"

#include <cstdio>
#include <cstdlib>

#include "account/PlayerData.h"
#include "account/ServerRequest.h"
#include "app/DeviceInfo.h"
#include "app/FileOperation.h"
#include "app/SaveData.h"
#include "engine/2d/Label.h"
#include "engine/2d/Scene.h"
#include "engine/2d/Sprite.h"
#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "engine/base/MessageBox.h"
#include "engine/director/Director.h"
#include "engine/ui/MenuItemSprite.h"
#include "engine/ui/ScrollView.h"
#include "store/PaypalLayer.h"
#include "store/ShowProductsDelegate.h"
#include "widgets/CutomWaitingView.h"
#include "widgets/ScrollMenu.h"
#include "widgets/TouchPoint.h"

namespace {

const char* kBundleId = "com.marigold.Game";
const engine::Color3B kYellow{255, 255, 0};
const engine::Color3B kGrey{166, 166, 166};
const engine::Color3B kWhite{255, 255, 255};

struct LabelSpec {
    const char* font;
    float size;
    float width, height;
    engine::TextAlignment alignment;
    engine::Color3B colour;
    float x, y;
};

// Rows and labels of each product class (1 coins, 2 boosters, 3 exclusive).
struct ClassLayout {
    const char* image;
    const char* pressed;
    // Row i gets the tag tagBase + i: the third coin row is 99102, and ProductSelected() subtracts
    // the base to find index 2.
    int tagBase;
    int columns;
    float columnGap, columnOffset, rowGap, rowOffset;
    engine::Size view;
    engine::Point viewAt;
    // A number of products, not of rows: 6 in two columns and 9 in three are three full rows each,
    // and one product more makes the list scroll.
    size_t scrollsAbove;
    LabelSpec total, base, price, free;
    // False for classes 2 and 3, whose entry for the free label only fills the table.
    bool hasFree;
};

// Indexed by product class minus 1, so the order of the entries matters.
const ClassLayout kLayouts[3] = {
    {"store_coins.png", "store_coins-anniu-on.png", 99100, 2, 9, 0, 10, 0, engine::Size(440, 197),
     engine::Point(10, 10), 6, {"Arial", 10, 50, 12, engine::TextAlignment::Right, kYellow, 84, 32},
     {"Arial", 8, 32, 10, engine::TextAlignment::Right, kGrey, 93, 19},
     {"Arial", 9, 50, 12, engine::TextAlignment::Left, kYellow, 144, 32},
     {"Arial-BoldMT", 15, 45, 17, engine::TextAlignment::Center, kWhite, 191, 34}, true},
    {"store_beishu-anniu.png", "store_beishu-anniu-on.png", 99200, 3, 44, 3, 7, 1, engine::Size(394, 128),
     engine::Point(32, 26), 9, {"Arial", 10, 25, 16, engine::TextAlignment::Right, kYellow, 16, 23},
     {"Arial", 8, 20, 10, engine::TextAlignment::Right, kGrey, 16, 10},
     {"Arial", 10, 50, 12, engine::TextAlignment::Left, kYellow, 70, 25},
     {"Arial", 0, 0, 0, engine::TextAlignment::Left, kWhite, 0, 0}, false},
    {"store_zhuanshu.png", "store_zhuanshu-anniu-on.png", 99300, 2, 49, 13, 19, 2, engine::Size(440, 197),
     engine::Point(10, 10), 6, {"Arial", 10, 55, 19, engine::TextAlignment::Right, kYellow, 78, 26},
     {"Arial", 8, 25, 10, engine::TextAlignment::Right, kGrey, 93, 15},
     {"Arial", 10, 50, 12, engine::TextAlignment::Left, kYellow, 145, 30},
     {"Arial", 0, 0, 0, engine::TextAlignment::Left, kWhite, 0, 0}, false},
};

const ClassLayout* layoutFor(int productClass) {
    return productClass >= 1 && productClass <= 3 ? &kLayouts[productClass - 1] : nullptr;
}

engine::Label* addLabel(engine::Node* parent, const LabelSpec& spec, const std::string& text) {
    engine::Label* label =
        engine::Label::create(text, spec.font, spec.size, engine::Size(spec.width, spec.height), spec.alignment);
    label->setColor(spec.colour);
    label->setPosition(spec.x, spec.y);
    parent->addChild(label);
    return label;
}

// The "status" of a verification reply; a reply without a usable one is a refusal.
int verificationStatus(const Json::Value& root) {
    if (!root.isObject()) return -1;
    const Json::Value& status = root["status"];
    if (status.isIntegral()) return status.asInt();
    if (status.isString()) {
        const std::string text = status.asString();
        // Digits only, so "-1" is refused along with "" and "ok", while "0" counts the same as the
        // number 0. Nine digits at most keep atoi within an int.
        if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) return -1;
        return std::atoi(text.c_str());
    }
    return -1;
}

}  // namespace

// The view last started by initInterfaceWithDelegate(); PaypalLayer reaches it through share().
// The pointer owns nothing.
ShowProducts* ShowProducts::shared_ = nullptr;

bool ShowProducts::init() {
    if (!engine::Layer::init()) return false;
    // Seen before the rows' menu and the scroll view, never claimed: it only
    // remembers where a touch began.
    setTouchPriority(0);
    setSwallowsTouches(false);
    setTouchEnabled(true);
    return true;
}

ShowProducts::~ShowProducts() {
    // A replaced view can be destroyed after its successor has registered, and must not wipe out
    // that entry.
    if (shared_ == this) shared_ = nullptr;
}

ShowProducts* ShowProducts::share() {
    return shared_;
}

int ShowProducts::tagBase(int productClass) {
    const ClassLayout* layout = layoutFor(productClass);
    return layout ? layout->tagBase : 0;
}

std::string ShowProducts::orderTimeText(int userId, const std::tm& local) {
    // Seven ints of up to 11 characters, six separators and the terminator need 84, so nothing is
    // cut off.
    char text[96];
    std::snprintf(text, sizeof text, "%d-%d-%02d-%02d-%02d:%02d:%02d", userId, local.tm_year + 1900, local.tm_mon,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

// Classes 1 and 3 have one fixed name each and ignore the id. A booster is named by its id, so
// "amberTrail_iap_10X_3" gives "10倍"; an id that matches no combination keeps the previous name.
std::string ShowProducts::productNameFor(int productClass, const std::string& productId,
                                         const std::string& previous) {
    if (productClass == 1) return "金币";
    if (productClass == 3) return "抽奖筹码";
    static const struct {
        const char* suffix;
        const char* name;
    } boosters[] = {{"_1", "3倍"}, {"_2", "5倍"}, {"_3", "10倍"}};
    for (const char* kind : {"3X", "5X", "10X"}) {
        for (const auto& b : boosters) {
            if (productId == std::string("amberTrail_iap_") + kind + b.suffix) return b.name;
        }
    }
    return previous;
}

// valueToQuotedString() adds quotes and escapes, so a quotation mark in a user name stays inside
// its string and the object still parses. SaveData() then turns the object into the text sent as
// param.
std::string ShowProducts::payPalAddress(const std::string& price, const std::string& userName,
                                        const std::string& productId) {
    DeviceInfo* device = DeviceInfo::shareDefault();
    // Written by hand: the members go in this order, and a JSON writer sorts them.
    std::string json = "{\"userName\":" + Json::valueToQuotedString(userName.c_str()) +
                       ",\"proId\":" + Json::valueToQuotedString(productId.c_str()) +
                       ",\"appId\":" + Json::valueToQuotedString(device->getAppId().c_str()) +
                       ",\"appVersion\":" + Json::valueToQuotedString(device->getAppVersion().c_str()) +
                       ",\"Country\":" + Json::valueToQuotedString(device->getCountry().c_str()) + "}";
    std::string param = SaveData(reinterpret_cast<const unsigned char*>(json.data()), json.size());
    return ServerRequest::serverBaseURL() + "/kestrel/SlotMachine/" + "paypal/index.php?" + "price=" + price + "&" +
           "param=" + param;
}

// Needs the view to be added to its parent already. It makes this the shared view, records the
// balances and requests the list; the rows appear only when productsArrived() gets the reply.
void ShowProducts::initInterfaceWithDelegate(ShowProductsDelegate* delegate, int productClass) {
    delegate_ = delegate;
    productClass_ = productClass;
    shared_ = this;
    if (PlayerData* data = PlayerData::sharePlayerData()) {
        PlayerInfo* info = data->getPlayerInfo();
        // The balances before a purchase. The PayPal path brings back no status, so
        // changeSuccessForPlayerData() compares with these to tell a purchase from a cancelled
        // one.
        snapThree_ = info->getThreeTimes();
        snapFive_ = info->getFiveTimes();
        snapTen_ = info->getTenTimes();
        snapChips_ = info->getCherry();
        snapCoins_ = std::atoll(info->getTotalMoney().c_str());
    }
    if (productClass == 2) {
        const float xs[] = {84, 228, 372};
        const char* names[] = {"store_beishu-x3.png", "store_beishu-x5.png", "store_beishu-x10.png"};
        for (int i = 0; i < 3; ++i) {
            engine::Sprite* header = engine::Sprite::create(names[i]);
            header->setPosition(xs[i], 117);
            // Over the list: the headers name its columns.
            addChild(header, 3);
        }
    }

    startWait();
    ServerRequest::Options options;
    options.path = kProductsPath;
    options.body = std::string("BundleID=") + kBundleId + "&ShopClass=" + std::to_string(productClass);
    options.tag = "ShopProducts";
    options.read = ServerRequest::Read::Json;
    options.waitingParent = this;
    // send() gets the address of the member, so that the completion can take down the view that
    // startWait() put up.
    options.waitingView = &waitingView_;
    ServerRequest::Handlers handlers;
    handlers.onReply = [this](const ServerRequest::Reply& reply) {
        // The view may have left the stage while the request ran; a detached one ignores its
        // reply.
        if (!detached_) productsArrived(reply.root);
    };
    ServerRequest::send(this, options, std::move(handlers));
}

void ShowProducts::productsArrived(const Json::Value& root) {
    products_.clear();
    if (!root.isArray()) {
        engine::log("ShowProducts: the product list is not a list");
        return;
    }
    size_t dropped = 0;
    for (Json::ArrayIndex i = 0; i < root.size(); ++i) {
        StoreProduct product;
        // The size test comes first, so once kMaxProducts are kept the rest are only counted.
        // Entries that fail to parse use up no place under the limit.
        if (products_.size() < kMaxProducts && StoreProduct::fromJson(root[i], product))
            products_.push_back(product);
        else
            ++dropped;
    }
    if (dropped) engine::log("ShowProducts: %zu products left out of class %d", dropped, productClass_);
    layOut();
}

// Fills the rows left to right and top to bottom. Positions count from the bottom, so the row
// number is turned round and the first product gets the highest row.
void ShowProducts::layOut() {
    const ClassLayout* layout = layoutFor(productClass_);
    if (!layout || products_.empty()) return;
    const size_t count = products_.size();
    const size_t columns = static_cast<size_t>(layout->columns);
    // Rounds count up to full rows. Seven products in two columns give n = 8: product 0 lands in
    // row (8 - 0 - 1) / 2 = 3, the top one, and product 6 in row 0, alone at the bottom left.
    const size_t n = (count + columns - 1) / columns * columns;

    std::vector<engine::MenuItem*> items;
    float top = 0;
    for (size_t i = 0; i < count; ++i) {
        const StoreProduct& product = products_[i];
        engine::Sprite* normal = engine::Sprite::create(layout->image);
        engine::Sprite* pressed = engine::Sprite::create(layout->pressed);
        const int tag = layout->tagBase + static_cast<int>(i);
        engine::MenuItemSprite* item =
            engine::MenuItemSprite::create(normal, pressed, [this, tag](engine::Ref*) {
                // Only a tap: a drag of the list, or a touch that began outside
                // its window on a row scrolled out of sight, buys nothing.
                if (!scrollView_ || scrollView_->isTouchMoved() || !scrollView_->isInsideView(touchStart_)) return;
                ProductSelected(tag);
            });
        item->setTag(tag);
        item->setAnchorPoint(engine::Point(0, 0));
        const engine::Size size = item->getContentSize();
        const float x = static_cast<float>(i % columns) * (size.width + layout->columnGap) + layout->columnOffset;
        const float y =
            static_cast<float>((n - i - 1) / columns) * (size.height + layout->rowGap) + layout->rowOffset;
        item->setPosition(x, y);
        // The first product sits in the highest row, so its upper edge is the height of the whole
        // content.
        if (i == 0) top = y + size.height;

        addLabel(item, layout->total, product.totalAmountText());
        engine::Label* base = addLabel(item, layout->base, product.baseAmountText());
        TouchPoint* strike = TouchPoint::touchPointWithParent(base);
        strike->setColor(kGrey);
        base->addChild(strike);
        addLabel(item, layout->price, product.priceText());
        if (layout->hasFree) addLabel(item, layout->free, product.freeText());
        items.push_back(item);
    }

    ScrollMenu* menu = ScrollMenu::createWithItems(items);
    menu->setPosition(0, 0);
    engine::Node* container = engine::Layer::create();
    container->addChild(menu);
    scrollView_ = engine::ScrollView::create(layout->view, container);
    scrollView_->setDirection(engine::ScrollView::Direction::Vertical);
    scrollView_->setDelegate(this);
    scrollView_->setPosition(layout->viewAt);
    addChild(scrollView_, 2);
    if (count > layout->scrollsAbove) {
        scrollView_->setContentSize(engine::Size(layout->view.width, top));
        // Shows the top of the list first. With a view 197 high and content 260 high the offset is
        // -63, which pushes the lowest 63 below the window.
        scrollView_->setContentOffset(engine::Point(0, layout->view.height - top));
    } else {
        scrollView_->setContentSize(layout->view);
        scrollView_->setTouchEnabled(false);
    }
}

bool ShowProducts::onTouchBegan(engine::Touch* touch) {
    touchStart_ = touch->getLocation();
    return false;
}

// Starts a purchase with the session check. It requires Idle, so a second tap during a purchase is
// ignored, and a tag that leads to an index within the list.
void ShowProducts::ProductSelected(int tag) {
    const ClassLayout* layout = layoutFor(productClass_);
    if (!layout || state_ != State::Idle) return;
    const int index = tag - layout->tagBase;
    if (index < 0 || static_cast<size_t>(index) >= products_.size()) return;
    selected_ = index;
    // Classes 1 and 3 are named without an id; a booster's name waits for startPurchase(), which
    // passes the product's id.
    if (productClass_ == 1 || productClass_ == 3) productName_ = productNameFor(productClass_, "", productName_);

    state_ = State::SessionCheck;
    startWait();
    ServerRequest::Options options;
    options.path = kSessionPath;
    options.tag = "SessionChick";
    options.read = ServerRequest::Read::PlainText;
    options.waitingParent = this;
    options.waitingView = &waitingView_;
    ServerRequest::Handlers handlers;
    handlers.onFailure = [this](const engine::HttpResponse&) {
        // The waiting view went with the completion; the row can be pressed again.
        if (!detached_) state_ = State::Idle;
    };
    handlers.onReply = [this](const ServerRequest::Reply& reply) {
        if (!detached_) sessionChecked(reply.body);
    };
    ServerRequest::send(this, options, std::move(handlers));
}

// Only the first character counts. "1" sends the player to the login, "2" starts the purchase, and
// everything else, an empty reply included, reports banckShopLayer() to the delegate. In the two
// refusing cases state_ becomes Done, so no row of this view starts another purchase.
void ShowProducts::sessionChecked(const std::string& text) {
    const char first = text.empty() ? '\0' : text[0];
    if (first == '1') {
        state_ = State::Done;
        ServerRequest::goLoginForExpiredSession();
        return;
    }
    if (first != '2') {
        state_ = State::Done;
        if (delegate_) delegate_->banckShopLayer();
        return;
    }
    startPurchase();
}

// Records the order, then hands it to one of two shops. The timer starts here for both; storePath_
// tells checkPurchase() which of them to watch.
void ShowProducts::startPurchase() {
    handled_ = false;
    storeWaited_ = 0;
    schedule(
        [this](float dt) {
            storeWaited_ += dt;
            checkPurchase();
        },
        "purchaseCheck", 0.1f);
    const StoreProduct& product = products_[static_cast<size_t>(selected_)];
    // Kept in a member, like the order time below, because verified() needs both long after this
    // method has returned: this one for setUserGold(), the other for setUserBuySuccess().
    amountText_ = product.getGold();
    PlayerData* data = PlayerData::sharePlayerData();
    PlayerInfo* info = data ? data->getPlayerInfo() : nullptr;
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    orderTime_ = orderTimeText(info ? info->getUserId() : 0, local);
    if (productClass_ == 2) productName_ = productNameFor(2, product.getId(), productName_);
    FileOperation::setUserBuyInfo(orderTime_, productName_, product.getMoney(), "US", amountText_, "googel");

    if (data && data->getPayPalOpne() != 0) {
        // The player has to use the page, so no waiting view may stay up.
        stopWait();
        storePath_ = false;
        state_ = State::PayPalOpen;
        std::string address =
            payPalAddress(product.getMoney(), info ? info->getUserName(false) : "", product.getId());
        PaypalLayer* panel = PaypalLayer::createWithUrl(address);
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        // Added to the scene and not to this view, so the panel sits outside the store's frame and
        // has the whole window to cover.
        if (panel && scene) scene->addChild(panel, kPaypalLayerZOrder);
        return;
    }
    storePath_ = true;
    state_ = State::WaitingForStore;
    startWait();
    FileOperation::getShopping(product.getId(), info ? info->getDeviceText() : "");
}

// Called by the timer until the outcome is known. For PayPal that is when state_ leaves
// PayPalOpen; for the store it is a status other than 0 and 1, or the timeout.
void ShowProducts::checkPurchase() {
    if (!storePath_) {
        if (state_ != State::PayPalOpen) {
            unschedule("purchaseCheck");
            refreshRecord();
        }
        return;
    }
    if (handled_) {
        unschedule("purchaseCheck");
        return;
    }
    const int status = FileOperation::getPurchaseInfo();
    // 0 and 1 mean no result yet: the timer keeps running until kStoreWaitSeconds have passed.
    if ((status == 0 || status == 1) && storeWaited_ < kStoreWaitSeconds) return;
    if (status == 0 || status == 1) {
        // The store never answered (a status the host table does not know reads
        // as "nothing yet"): give the panel back rather than wait for good.
        unschedule("purchaseCheck");
        state_ = State::Idle;
        stopWait();
        endStoreConnection();
        engine::messageBox("Puchase faild,please try again", "Google Play Store");
        return;
    }
    unschedule("purchaseCheck");
    // 6 and 10 are the results that can carry a purchase; without purchase data they still count
    // as a failure.
    if (status == 6 || status == 10) {
        std::string data = FileOperation::getPurchase();
        std::string signature = FileOperation::getSignature();
        if (!data.empty()) {
            buyProductSever(data, signature);
        } else {
            state_ = State::Idle;
            stopWait();
            engine::messageBox("Puchase faild,please try again", "Google Play Store");
        }
        endStoreConnection();
        handled_ = true;
        return;
    }
    // Failed, no store, store unreachable, not consumed, or a status the host
    // table does not know: nothing was delivered.
    state_ = State::Idle;
    stopWait();
    endStoreConnection();
}

void ShowProducts::endStoreConnection() {
    FileOperation::disposeGooglePlayConnect();
}

// Has the server verify what the store returned. Only verified() leads on to the new balance; a
// failed request puts the view back to Idle.
void ShowProducts::buyProductSever(const std::string& data, const std::string& signature) {
    state_ = State::Verifying;
    startWait();
    DeviceInfo* device = DeviceInfo::shareDefault();
    ServerRequest::Options options;
    options.path = kVerifyPath;
    options.body = ServerRequest::buildBody(
        {{"JsonData", SaveData(reinterpret_cast<const unsigned char*>(data.data()), data.size())},
         {"AppVersion", device->getAppVersion()},
         {"Country", device->getCountry()},
         {"Signature", SaveData(reinterpret_cast<const unsigned char*>(signature.data()), signature.size())}});
    options.tag = "ShopIAPVerify";
    options.read = ServerRequest::Read::Json;
    options.waitingParent = this;
    options.waitingView = &waitingView_;
    ServerRequest::Handlers handlers;
    handlers.onFailure = [this](const engine::HttpResponse&) {
        if (!detached_) state_ = State::Idle;
    };
    handlers.onReply = [this](const ServerRequest::Reply& reply) {
        if (!detached_) verified(reply.root);
    };
    ServerRequest::send(this, options, std::move(handlers));
}

// Status 0 is the one success; a malformed reply reads as -1 and ends like a refusal.
void ShowProducts::verified(const Json::Value& root) {
    if (verificationStatus(root) != 0) {
        state_ = State::Idle;
        engine::messageBox("Puchase faild,please try again", "Google Play Store");
        return;
    }
    refreshRecord();
    FileOperation::setUserGold(amountText_, "商店购买");
    FileOperation::setUserBuySuccess(orderTime_);
}

// Registers for the answer before asking for it, so the reply finds its receiver. The waiting view
// stays up until one of the two change callbacks removes it.
void ShowProducts::refreshRecord() {
    state_ = State::Refreshing;
    startWait();
    PlayerData* data = PlayerData::sharePlayerData();
    if (!data) return;
    data->addPlayerChangeDelegate(this);
    data->commitUpdateRequest();
}

// Called by PaypalLayer when its page has closed. It only changes state_; the next tick of the
// timer sees that and starts the refresh. In other states the call does nothing.
void ShowProducts::paypalLayerClosed() {
    if (state_ == State::PayPalOpen) state_ = State::Refreshing;
}

// Ends a purchase once the new record has arrived. The store path was verified before the refresh,
// so it reports success outright; PayPal is judged by the balances.
void ShowProducts::changeSuccessForPlayerData() {
    stopWait();
    PlayerData* data = PlayerData::sharePlayerData();
    if (storePath_) {
        engine::messageBox("Purchase successful", "Google Play Store");
    } else {
        PlayerInfo* info = data->getPlayerInfo();
        // One value above its snapshot is enough: coins going from 1000 to 6000 with the rest
        // unchanged count as a purchase, while unchanged values are reported as a cancel.
        const bool gained = info->getThreeTimes() > snapThree_ || info->getFiveTimes() > snapFive_ ||
                            info->getTenTimes() > snapTen_ || info->getCherry() > snapChips_ ||
                            std::atoll(info->getTotalMoney().c_str()) > snapCoins_;
        engine::messageBox(gained ? "Purchase successful" : "Purchase Cancel", "PayPal Store");
    }
    state_ = State::Done;
    // Unregistered before the delegate is told, because the delegate may take the store down and
    // this view with it.
    if (data) data->removePlayerChangeDelegate();
    if (delegate_) delegate_->refreshWhenShopChenged();
}

void ShowProducts::changeFaildForPlayerData() {
    // The refresh did not arrive: what was bought is on the server and shows
    // with the next record; the store stays usable.
    stopWait();
    state_ = State::Idle;
    if (PlayerData* data = PlayerData::sharePlayerData()) data->removePlayerChangeDelegate();
}

// Replaces a waiting view that is still up, so there is never more than one to remove.
void ShowProducts::startWait() {
    stopWait();
    waitingView_ = CutomWaitingView::create();
    // The view covers the window, wherever on the panel this view sits.
    waitingView_->setPosition(convertToNodeSpace(engine::Point(0, 0)));
    addChild(waitingView_.get(), 20);
    waitingView_->addWaitingAction();
}

void ShowProducts::stopWait() {
    if (!waitingView_) return;
    waitingView_->removeWaitingAction();
    waitingView_->removeFromParent();
    waitingView_ = nullptr;
}

void ShowProducts::onExit() {
    // Requests in flight keep this view alive until they complete; from now on
    // they find it detached and touch nothing.
    detached_ = true;
    delegate_ = nullptr;
    unscheduleAllSelectors();
    PlayerData* data = PlayerData::sharePlayerData();
    // Another view may have registered since, and its registration must stay.
    if (data && data->getPlayerChangeDelegate() == this) data->removePlayerChangeDelegate();
    engine::Layer::onExit();
}
