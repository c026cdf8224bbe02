/*
 * Checks one product sent by the server and builds the amount, price and bonus texts shown for it.
 * Parsing fills a local copy and hands it over only after the last check, so a rejected product
 * leaves the caller's object as it was. The formatters do no checking of their own and rely on
 * those checks.
 */
#include "store/StoreProduct.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "app/PathHandler.h"

namespace {

// The range is half-open and an empty one fails, which is how "", ".5" and "5." are refused.
bool allDigits(const std::string& text, size_t from, size_t to) {
    if (from >= to) return false;
    for (size_t i = from; i < to; ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    return true;
}

// Digits with at most one point and digits on both sides of it: "0.2", "15", "4.99".
bool isPlainDecimal(const std::string& text, size_t maxLength) {
    if (text.empty() || text.size() > maxLength) return false;
    size_t point = text.find('.');
    if (point == std::string::npos) return allDigits(text, 0, text.size());
    // A second point falls into the right-hand part and fails there as a non-digit.
    return allDigits(text, 0, point) && allDigits(text, point + 1, text.size());
}

bool stringMember(const Json::Value& value, const char* key, std::string& out) {
    const Json::Value& member = value[key];
    if (!member.isString()) return false;
    out = member.asString();
    return true;
}

}  // namespace

bool StoreProduct::fromJson(const Json::Value& value, StoreProduct& out) {
    // Must come first: JsonCpp does not allow looking up a key in a string, number or array.
    if (!value.isObject()) return false;
    StoreProduct p;
    if (!stringMember(value, "product_id", p.id_) || !stringMember(value, "product_gold", p.gold_) ||
        !stringMember(value, "product_free", p.free_) || !stringMember(value, "product_money", p.money_))
        return false;
    if (p.id_.empty() || p.id_.size() > kMaxIdLength) return false;
    // Twelve digits and a factor of at most 101 keep the total near 1e14, exact enough for double
    // and well inside long long.
    if (p.gold_.size() > 12 || !allDigits(p.gold_, 0, p.gold_.size())) return false;
    if (!isPlainDecimal(p.free_, 12) || !isPlainDecimal(p.money_, 15)) return false;
    p.freeValue_ = std::strtod(p.free_.c_str(), nullptr);
    if (p.freeValue_ > 100) return false;
    out = p;
    return true;
}

long long StoreProduct::totalAmount() const {
    double gold = std::strtod(gold_.c_str(), nullptr);
    // 0.2 is not exact in binary; the nudge keeps 50000 × 1.2 from reading 59999.
    return static_cast<long long>(std::floor(gold * (1.0 + freeValue_) * (1.0 + 1e-12)));
}

std::string StoreProduct::totalAmountText() const {
    return PathHandler::addCommaToNumber(std::to_string(totalAmount()));
}

std::string StoreProduct::baseAmountText() const {
    return PathHandler::addCommaToNumber(gold_);
}

std::string StoreProduct::priceText() const {
    return "$ " + PathHandler::addCommaToNumber(money_);
}

std::string StoreProduct::freeText() const {
    char text[32];
    // Ten significant digits hide binary residue and drop trailing zeros: 0.07 × 100 prints as 7,
    // 0.125 × 100 as 12.5.
    std::snprintf(text, sizeof text, "%.10g", freeValue_ * 100.0);
    return std::string(text) + "%";
}
