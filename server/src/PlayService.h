#pragma once
#include "server/src/ServiceReply.h"
#include "server/src/ServiceRequest.h"

namespace slotserver {

struct ServerContext;
struct PlayerRecord;

// Everything that moves a balance: spin reports, profile updates (with the
// credits the device asks for), the timed-bonus claim and the wheel and bonus
// records. Each change is one transaction (on SQLite, a savepoint in a group commit).
class PlayService {
  public:
    static constexpr double bonusInterval = 10800;
    // The lobby lets the player press a second early; its countdown and ours
    // started from the same record, so a little slack avoids a false refusal.
    static constexpr double bonusSlack = 5;
    static constexpr long long grantLifetime = 3600;
    static constexpr long long wheelInterval = 5;

    explicit PlayService(ServerContext& context) : ctx_(context) {}

    ServiceReply spin(const ServiceRequest& request);
    ServiceReply updateProfile(const ServiceRequest& request);
    ServiceReply claimTimedBonus(const ServiceRequest& request);
    ServiceReply wheelRecord(const ServiceRequest& request);

    // Adds experience and pays every level reached; returns the coins paid.
    static long long addExperience(PlayerRecord& player, long long points);

  private:
    // The update's work under the lock; "1", "2" or "4" (with `why`).
    std::string applyUpdate(const ServiceRequest& request, PlayerRecord& player, std::string& why,
                            long long& reward);
    ServiceReply withRecord(const std::string& result, const PlayerRecord& player,
                            long long levelUpReward = 0);

    ServerContext& ctx_;
};

}  // namespace slotserver
