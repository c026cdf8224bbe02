#pragma once
#include "server/src/ServiceReply.h"
#include "server/src/ServiceRequest.h"

namespace slotserver {

struct ServerContext;

// Player lists, statistics and the store's session check.
class SocialService {
  public:
    explicit SocialService(ServerContext& context) : ctx_(context) {}

    // "activeUser.php": FriendsUser, ActiveUser or LeaderboardUser, a page of at most 50.
    ServiceReply playerList(const ServiceRequest& request);
    // "achievement.php": the named player's spin statistics.
    ServiceReply statistics(const ServiceRequest& request);
    // "android.php": plain "2" with a session, "1" without.
    ServiceReply sessionCheck(const ServiceRequest& request);
    // Paths whose operations are not offered yet: "1" without a session, else "3".
    ServiceReply notOffered(const ServiceRequest& request);

  private:
    ServerContext& ctx_;
};

}  // namespace slotserver
