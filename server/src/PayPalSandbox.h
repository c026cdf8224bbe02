#pragma once
#include <map>
#include <mutex>
#include <string>

#include "server/src/ServiceReply.h"
#include "server/src/ServiceRequest.h"

namespace slotserver {

struct ServerContext;

// The PayPal page of a reference server started with --paypal 1: a stand-in
// for the payment provider that takes every payment it is shown, so that the
// game's PayPal purchase can be played through without real money.
//
// The game opens paypal/index.php?price=P&param=B, B being Base64 of
// {"userName","proId","appId","appVersion","Country"}. The page names the
// product, what it credits and its price from the server's own catalogue (the
// address's price is not trusted) and holds a form with a one-time order:
// "Pay" posts it to paypal/pay.php, which credits the product once, exactly as
// a verified store purchase is credited; "Cancel" closes the order. The game
// sees either only through the record it refreshes afterwards.
//
// Orders live in memory for an hour (a restart closes them) and at most
// kMaxOpenOrders are open at once, so pages asked for and never paid cannot
// grow the server without bound. A deployment that takes real PayPal payments
// replaces this with the provider's payment notification.
class PayPalSandbox {
  public:
    explicit PayPalSandbox(ServerContext& context) : ctx_(context) {}

    ServiceReply page(const std::string& param);
    ServiceReply answer(const ServiceRequest& request);

    static constexpr size_t kMaxOpenOrders = 10000;
    static constexpr double kOrderSeconds = 3600;

  private:
    struct Order {
        long long playerId;
        std::string productId;
        double expires;
    };
    static ServiceReply html(const std::string& title, const std::string& body, const std::string& result);

    ServerContext& ctx_;
    std::mutex mutex_;
    std::map<std::string, Order> open_;
};

}  // namespace slotserver
