// Arbitrary bytes as a store's product list reply: every product kept shows
// texts of the row's shape (digits and separators, "$ " and a price, a
// percentage without an exponent), and nothing crashes or reads out of bounds.
#include <cstddef>
#include <cstdint>
#include <string>

#include "account/ServerRequest.h"
#include "engine/base/Log.h"
#include "store/StoreProduct.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::setSink([](const std::string&) {});
    return 0;
}

namespace {

bool only(const std::string& text, const char* allowed) {
    return !text.empty() && text.find_first_not_of(allowed) == std::string::npos;
}

void checkProduct(const Json::Value& element) {
    StoreProduct product;
    if (!StoreProduct::fromJson(element, product)) return;
    if (product.getId().empty() || product.getId().size() > StoreProduct::kMaxIdLength) __builtin_trap();
    if (!only(product.totalAmountText(), "0123456789,") || !only(product.baseAmountText(), "0123456789,"))
        __builtin_trap();
    if (product.totalAmount() < 0) __builtin_trap();
    const std::string price = product.priceText();
    if (price.rfind("$ ", 0) != 0 || !only(price.substr(2), "0123456789,.")) __builtin_trap();
    const std::string free = product.freeText();
    if (free.size() < 2 || free.back() != '%' || !only(free.substr(0, free.size() - 1), "0123456789."))
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    Json::Value root;
    if (!ServerRequest::parseJson(text, root)) return 0;
    if (root.isArray()) {
        for (Json::ArrayIndex i = 0; i < root.size() && i < 1000; ++i) checkProduct(root[i]);
    } else {
        checkProduct(root);
    }
    return 0;
}
