/*
 * Shows a payment page for a catalogue product and credits the player when its form is posted
 * back. page() decodes and checks the game's order, looks up product and player, and stores both
 * under a random id in open_; answer() takes that id out of open_ and, for "pay", credits the
 * product in a transaction. mutex_ guards open_ and is not held during database work, so a slow
 * transaction does not hold up other pages. What is credited follows from the stored product id,
 * not from the posted form.
 */
#include "server/src/PayPalSandbox.h"

#include <sodium.h>

#include <memory>

#include "server/src/PlayerStore.h"
#include "server/src/ServerContext.h"
#include "server/src/StoreService.h"
#include "server/src/Transaction.h"

namespace slotserver {

namespace {

// Quotes are replaced as well as angle brackets, so the result also fits inside a quoted
// attribute. The text is read once, character by character, so an ampersand written here is not
// escaped again.
std::string escapeHtml(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out += c;
        }
    }
    return out;
}

// 16 random bytes become 32 hex digits, which need no escaping when page() puts the id into the
// form.
std::string newOrderId() {
    unsigned char bytes[16];
    randombytes_buf(bytes, sizeof bytes);
    char hex[sizeof bytes * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, bytes, sizeof bytes);
    return hex;
}

// The game writes the order's Base64 into the address as it is, so its "="
// padding may be lost to query parsing and its "+" read as a space.
bool decodeParam(std::string param, std::string& out) {
    while (!param.empty() && param.back() == '=') param.pop_back();
    for (char& c : param)
        if (c == ' ') c = '+';
    // Four Base64 characters carry three bytes, so a buffer as long as the text is large enough;
    // the true length comes back in length.
    std::string bytes(param.size(), '\0');
    size_t length = 0;
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(&bytes[0]), bytes.size(), param.data(), param.size(),
                          nullptr, &length, nullptr, sodium_base64_VARIANT_ORIGINAL_NO_PADDING) != 0)
        return false;
    out.assign(bytes.data(), length);
    return true;
}

const char* kStyle =
    "<style>body{font-family:sans-serif;text-align:center;background:#f5f7fa;color:#142c6b}"
    "button{font-size:1.2em;margin:0.5em;padding:0.4em 1.5em}</style>";

}  // namespace

// title and body enter the page as they are, so callers escape outside text before passing it.
ServiceReply PayPalSandbox::html(const std::string& title, const std::string& body, const std::string& result) {
    ServiceReply page = ServiceReply::text("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + title +
                                               "</title>" + kStyle + "</head><body>" + body + "</body></html>",
                                           result);
    page.contentType = "text/html; charset=utf-8";
    return page;
}

ServiceReply PayPalSandbox::page(const std::string& param) {
    std::string text;
    Json::Value order;
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    // The order of these tests matters: the size limit comes before the decoding, and isObject()
    // before the lookups by name, which jsoncpp does not allow on arrays or plain values.
    if (param.size() > 4096 || !decodeParam(param, text) ||
        !reader->parse(text.data(), text.data() + text.size(), &order, &errors) || !order.isObject() ||
        !order["userName"].isString() || !order["proId"].isString())
        return html("PayPal", "<h3>This payment cannot be made.</h3><p>Close this page.</p>", "bad order");
    const StoreService::Product* product = StoreService::find(order["proId"].asString());
    if (!product) return html("PayPal", "<h3>This product is not sold.</h3><p>Close this page.</p>", "no product");

    const double now = ctx_.now();
    PlayerRecord player;
    if (!ctx_.withDatabase(
            [&](Database& db) { return PlayerStore::findByName(db, order["userName"].asString(), player); }))
        return html("PayPal", "<h3>No such player.</h3><p>Close this page.</p>", "no player");
    std::string id = newOrderId();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Expired orders are dropped before the count, so they do not use up places under the
        // limit.
        for (auto it = open_.begin(); it != open_.end();) it = it->second.expires < now ? open_.erase(it) : ++it;
        if (open_.size() >= kMaxOpenOrders)
            return html("PayPal", "<h3>Too many payments are open.</h3><p>Try again later.</p>", "busy");
        open_[id] = Order{player.id, product->id, now + kOrderSeconds};
    }
    const long long amount = StoreService::amountOf(*product);
    const char* what = product->shopClass == 1 ? " coins" : product->shopClass == 3 ? " chips" : " boosters";
    std::string body = "<h2>PayPal (sandbox)</h2><p>" + std::to_string(amount) + what + " for $ " +
                       escapeHtml(product->money) + "</p><p>Paying as " + escapeHtml(order["userName"].asString()) +
                       "</p><form method=\"post\" action=\"pay.php\"><input type=\"hidden\" name=\"order\" value=\"" +
                       id +
                       "\"><button type=\"submit\" name=\"decision\" value=\"pay\">Pay</button>"
                       "<button type=\"submit\" name=\"decision\" value=\"cancel\">Cancel</button></form>";
    return html("PayPal", body, "order open");
}

ServiceReply PayPalSandbox::answer(const ServiceRequest& request) {
    const std::string id = request.form.get("order");
    const std::string decision = request.form.get("decision");
    Order order{};
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = open_.find(id);
        // The expiry is tested here too, because expired orders stay in the map until the next
        // page() call sweeps them out.
        if (id.empty() || it == open_.end() || it->second.expires < ctx_.now())
            return html("PayPal", "<h3>This payment is no longer open.</h3><p>Close this page.</p>", "no order");
        order = it->second;
        // Erased under the lock that found it and before the decision is read: of two posts with
        // the same id the second finds nothing, and a cancelled order is used up as well.
        open_.erase(it);
    }
    if (decision != "pay")
        return html("PayPal", "<h3>Payment cancelled.</h3><p>Close this page to return to the game.</p>",
                    "cancelled");
    const StoreService::Product* product = StoreService::find(order.productId);
    const long long now = static_cast<long long>(ctx_.now());
    const bool credited = ctx_.inTransaction([&](Database& db, Transaction& tx) {
        PlayerRecord player;
        // The lock comes before load(), so the record that is credited is not one read ahead of
        // it.
        if (product) db.lockPlayer(order.playerId);
        if (!product || !PlayerStore::load(db, order.playerId, player) ||
            !StoreService::creditOrder(db, player, "paypal." + id, *product, now))
            return false;
        tx.commit();
        return true;
    });
    if (!credited)
        return html("PayPal", "<h3>This payment is no longer open.</h3><p>Close this page.</p>", "no order");
    return html("PayPal", "<h3>Payment complete.</h3><p>Close this page to return to the game.</p>", "paid");
}

}  // namespace slotserver
