#pragma once
#include <string>
#include <vector>

#include "server/src/Database.h"
#include "server/src/PlayerRecord.h"
#include "server/src/PurchaseSignature.h"
#include "server/src/ServiceReply.h"
#include "server/src/ServiceRequest.h"

namespace slotserver {

struct ServerContext;

// The store: the product lists of iapproduct_.php and the verification of
// store purchases (iapverify_android.php). A purchase is credited by the
// server at verification, from its own catalogue, once per order id; the
// device only refreshes its record afterwards.
//
// The purchase data is the store's JSON ("productId", "orderId", optional
// "purchaseState" 0), signed by the store's key (PurchaseSignature); the
// server holds the public half as a setting and accepts nothing without it.
class StoreService {
  public:
    struct Product {
        int shopClass;  // 1 coins, 2 boosters, 3 chips
        std::string id;
        long long gold;
        double free;
        std::string money;
        int boosterKind;  // for class 2: 3, 5 or 10
    };

    explicit StoreService(ServerContext& context);

    ServiceReply products(const ServiceRequest& request);
    ServiceReply verify(const ServiceRequest& request);

    static const std::vector<Product>& catalogue();
    static const Product* find(const std::string& id);
    // What a product credits: gold × (1 + free), rounded down.
    static long long amountOf(const Product& product);
    // Credits `product` to `player` for `orderId` inside the caller's
    // transaction and saves the balances; false (nothing changed) when that
    // order was credited before.
    static bool creditOrder(Database& db, PlayerRecord& player, const std::string& orderId, const Product& product,
                            long long now);

  private:
    ServiceReply status(int code, const std::string& why);

    ServerContext& ctx_;
    PurchaseSignature signature_;
};

}  // namespace slotserver
