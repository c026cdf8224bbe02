#pragma once
#include "server/src/ServiceReply.h"
#include "server/src/ServiceRequest.h"

namespace slotserver {

struct ServerContext;

// Mail, gifts and friendships: "SendMessager" and the mailbox operations of
// messagemanager.php, the lists of messagelist.php and friendmanager.php.
//
// Gifts cost the sender coins at the server's own prices (a coin gift costs its
// amount) and are collected by the receiver when first marked read: a coin gift
// pays its coins, the game's booster and chip gifts (types 13 to 16) their
// counters; the tile gifts (types 6 to 12) are keepsakes and pay nothing.
class MailService {
  public:
    static constexpr int maxListCount = 500;

    explicit MailService(ServerContext& context) : ctx_(context) {}

    ServiceReply send(const ServiceRequest& request);
    ServiceReply markRead(const ServiceRequest& request);
    ServiceReply remove(const ServiceRequest& request);
    ServiceReply markAllRead(const ServiceRequest& request);
    ServiceReply removeRead(const ServiceRequest& request);
    ServiceReply list(const ServiceRequest& request);
    ServiceReply friends(const ServiceRequest& request);

    // Coins a tile gift of `type` costs, 0 when `type` is not a tile gift.
    static long long tilePrice(int type);

  private:
    ServerContext& ctx_;
};

}  // namespace slotserver
