#pragma once

#include <json/json.h>

#include <string>

// One product of a store list as the server sent it, checked and with the
// texts its row shows.
//
// A product is kept only when "product_id" is a non-empty string of at most
// kMaxIdLength bytes, "product_gold" a string of 1 to 12 digits,
// "product_free" a non-negative decimal of at most 100 and "product_money" a
// non-negative decimal price ("0.99", "1234"). Anything else (a missing
// member, a number where a string belongs, "abc", an exponent) drops the
// product: a row whose amount or price cannot be shown is a row nobody should
// pay for.
class StoreProduct {
  public:
    static bool fromJson(const Json::Value& value, StoreProduct& out);

    const std::string& getId() const { return id_; }
    const std::string& getGold() const { return gold_; }
    const std::string& getFree() const { return free_; }
    const std::string& getMoney() const { return money_; }

    // gold × (1 + free), whole, with thousands separators: "60,000".
    std::string totalAmountText() const;
    // gold with thousands separators.
    std::string baseAmountText() const;
    // "$ " and the price with thousands separators.
    std::string priceText() const;
    // free × 100 as a decimal and "%": "20%", "12.5%".
    std::string freeText() const;

    // The whole amount gold × (1 + free), rounded down as the server credits it.
    long long totalAmount() const;

    static constexpr size_t kMaxIdLength = 64;

  private:
    std::string id_;
    std::string gold_;
    std::string free_;
    std::string money_;
    double freeValue_ = 0;
};
