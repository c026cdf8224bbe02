/*
 * Lists the shop's products and credits signed purchases. verify() decodes the form fields, checks
 * the signature, parses the JSON, finds the product in the catalogue and only then enters the
 * player's session to call creditOrder() and commit. Its reply is a status: 0 credited, 1 refused,
 * 2 credited before. Prices and amounts come from the catalogue, not from the request.
 */
#include "server/src/StoreService.h"

#include <cmath>
#include <memory>

#include "server/src/DatabaseError.h"
#include "server/src/PlayerStore.h"
#include "server/src/ServerContext.h"
#include "server/src/SessionStore.h"
#include "server/src/Transaction.h"

namespace slotserver {

namespace {
// Padding and line breaks are included, because Base64 text may carry both.
const char* const kBase64Letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=\r\n";
}  // namespace

StoreService::StoreService(ServerContext& context) : ctx_(context) {
    // The options were checked when the server was configured; a key that
    // still does not load leaves the store refusing every purchase.
    signature_.load(ctx_.config.storePublicKey);
}

// Built at the first call and kept for the life of the process, so the pointers find() hands out
// stay valid. The columns follow the fields of Product.
const std::vector<StoreService::Product>& StoreService::catalogue() {
    // Booster identifiers: the suffix names the booster (_1 ×3, _2 ×5, _3 ×10),
    // the prefix the number of boosters in the pack.
    static const std::vector<Product> products = {
        {1, "amberTrail_iap_coins_1", 10000, 0.0, "0.99", 0},
        {1, "amberTrail_iap_coins_2", 55000, 0.1, "4.99", 0},
        {1, "amberTrail_iap_coins_3", 120000, 0.2, "9.99", 0},
        {1, "amberTrail_iap_coins_4", 260000, 0.3, "19.99", 0},
        {1, "amberTrail_iap_coins_5", 700000, 0.4, "49.99", 0},
        {1, "amberTrail_iap_coins_6", 1500000, 0.5, "99.99", 0},
        {2, "amberTrail_iap_3X_1", 3, 0.0, "0.99", 3},
        {2, "amberTrail_iap_5X_1", 5, 0.0, "1.99", 3},
        {2, "amberTrail_iap_10X_1", 10, 0.0, "2.99", 3},
        {2, "amberTrail_iap_3X_2", 3, 0.0, "1.99", 5},
        {2, "amberTrail_iap_5X_2", 5, 0.0, "2.99", 5},
        {2, "amberTrail_iap_10X_2", 10, 0.0, "4.99", 5},
        {2, "amberTrail_iap_3X_3", 3, 0.0, "2.99", 10},
        {2, "amberTrail_iap_5X_3", 5, 0.0, "4.99", 10},
        {2, "amberTrail_iap_10X_3", 10, 0.0, "7.99", 10},
        {3, "amberTrail_iap_chips_1", 10, 0.0, "0.99", 0},
        {3, "amberTrail_iap_chips_2", 50, 0.1, "4.99", 0},
        {3, "amberTrail_iap_chips_3", 120, 0.2, "9.99", 0},
        {3, "amberTrail_iap_chips_4", 300, 0.3, "19.99", 0},
    };
    return products;
}

const StoreService::Product* StoreService::find(const std::string& id) {
    // Iterating by reference matters, since the address of the element is returned; a copy would
    // be gone by then.
    for (const Product& p : catalogue())
        if (p.id == id) return &p;
    return nullptr;
}

long long StoreService::amountOf(const Product& product) {
    // The product of two doubles can land a hair below a whole number, and floor would then lose a
    // unit; 1e-9 lifts it back. Example: 55000 with 0.1 free gives 60500, and 300 with 0.3 gives
    // 390.
    return static_cast<long long>(
        std::floor(static_cast<double>(product.gold) * (1.0 + product.free) + 1e-9));
}

bool StoreService::creditOrder(Database& db, PlayerRecord& player, const std::string& orderId,
                               const Product& product, long long now) {
    // The purchases table is the memory of credited orders. This look-up comes before any change
    // to `player`, so a repeated order leaves the record in memory untouched too.
    Statement seen = db.prepare("SELECT 1 FROM purchases WHERE order_id = ?1");
    seen.bind(1, orderId);
    if (seen.step()) return false;
    long long amount = amountOf(product);
    switch (product.shopClass) {
        case 1:
            // Coins are held in hundredths: amberTrail_iap_coins_1 credits 10000 coins, so 1000000
            // is added. Chips and boosters are counted in whole units.
            player.coinsCents += amount * 100;
            break;
        case 3:
            player.chips += amount;
            break;
        // The conditional picks a field to add to, not a value: amberTrail_iap_5X_2 has kind 5, so
        // boost5 grows by 5. A kind other than 3 or 5 lands in boost10.
        default:
            (product.boosterKind == 3   ? player.boost3
             : product.boosterKind == 5 ? player.boost5
                                        : player.boost10) += amount;
    }
    // The order row and the new balances belong to one transaction. If they were committed apart,
    // a failure between them could lose a paid order or let it be credited twice.
    Statement st = db.prepare(
        "INSERT INTO purchases(player_id, order_id, product_id, created_at) VALUES(?1, ?2, ?3, ?4)");
    st.bind(1, player.id).bind(2, orderId).bind(3, product.id).bind(4, now).run();
    PlayerStore::saveBalances(db, player);
    return true;
}

ServiceReply StoreService::products(const ServiceRequest& request) {
    // No product has class 0, so unless the form supplies another class the list is empty.
    long long shopClass = 0;
    request.form.integer("ShopClass", shopClass);
    // The body does no work, so this call serves as a session check alone; false is the value for
    // a request without a session.
    if (!ctx_.signedIn(request, false, [](PlayerScope&) { return true; })) return ServiceReply::json("1");
    Json::Value list(Json::arrayValue);
    for (const Product& p : catalogue()) {
        if (p.shopClass != shopClass) continue;
        Json::Value item(Json::objectValue);
        char free[32];
        // %g drops trailing zeros: 0.1 is sent as "0.1" and 0.0 as "0".
        std::snprintf(free, sizeof free, "%g", p.free);
        item["product_id"] = p.id;
        // This is the amount before the free share, which goes out separately in product_free.
        item["product_gold"] = std::to_string(p.gold);
        item["product_free"] = free;
        item["product_money"] = p.money;
        list.append(item);
    }
    ServiceReply reply;
    reply.body = ServiceReply::write(list);
    reply.result = std::to_string(list.size()) + " products";
    return reply;
}

// The client sees the code alone; `why` goes into the reply's result text, for example "status 1
// (signature)".
ServiceReply StoreService::status(int code, const std::string& why) {
    Json::Value root(Json::objectValue);
    root["status"] = code;
    ServiceReply reply;
    reply.body = ServiceReply::write(root);
    reply.result = "status " + std::to_string(code) + (why.empty() ? "" : " (" + why + ")");
    return reply;
}

ServiceReply StoreService::verify(const ServiceRequest& request) {
    std::string data, signature;
    if (!signature_.loaded()) return status(1, "no store key configured");
    if (!PurchaseSignature::base64Decode(request.form.get("JsonData"), data) ||
        !PurchaseSignature::base64Decode(request.form.get("Signature"), signature))
        return status(1, "not Base64");
    // A device store hands its signature over as Base64 text, which the client
    // encodes once more for the form; raw signature bytes are read as well (they
    // are never all Base64 letters).
    std::string inner;
    // The inner text replaces the signature only if it decodes to something; otherwise the bytes
    // stay as they came and are checked in that form.
    if (!signature.empty() && signature.find_first_not_of(kBase64Letters) == std::string::npos &&
        PurchaseSignature::base64Decode(signature, inner) && !inner.empty())
        signature = inner;
    // The check covers the exact decoded bytes and comes before parsing, as JSON written out again
    // could differ in spacing or order.
    if (!signature_.verify(data, signature)) return status(1, "signature");
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value purchase;
    std::string errors;
    // Looking up a member by name in an array or a number would make JsonCpp throw, so anything
    // but an object ends here.
    if (!reader->parse(data.data(), data.data() + data.size(), &purchase, &errors) || !purchase.isObject())
        return status(1, "not JSON");
    // A value that is not a string counts as missing, which the test for an empty id or unknown
    // product then refuses.
    const std::string orderId = purchase["orderId"].isString() ? purchase["orderId"].asString() : "";
    const std::string productId = purchase["productId"].isString() ? purchase["productId"].asString() : "";
    const Product* product = find(productId);
    if (orderId.empty() || orderId.size() > 200 || !product) return status(1, "unknown product or order");
    // Only a whole 0 is a purchase; any other value (a text, 1e300) is a refusal.
    if (purchase.isMember("purchaseState")) {
        // A missing purchaseState is accepted. A present one must pass isInt64() before asInt64(),
        // which throws out of range: 9223372036854775808 is integral but does not fit.
        const Json::Value& state = purchase["purchaseState"];
        if (!state.isIntegral() || !state.isInt64() || state.asInt64() != 0)
            return status(1, "not purchased");
    }

    const long long now = static_cast<long long>(ctx_.now());
    try {
        return ctx_.signedIn(request, status(1, "no session"), [&](PlayerScope& s) {
            // Returning here skips the commit, as nothing was changed.
            if (!creditOrder(s.db, s.player, orderId, *product, now))
                return status(2, "order already credited");
            // Status 0 is built after the commit returns, so the client never hears of a credit
            // that failed to be stored.
            s.tx.commit();
            return status(0, "");
        });
    } catch (const DatabaseError& e) {
        // Another server process credited the same order a moment before.
        if (e.isConstraint()) return status(2, "order already credited");
        // Other database failures go on to the caller, so they are not mistaken for an order
        // already credited.
        throw;
    }
}

}  // namespace slotserver
