#pragma once
#include <mutex>
#include <string>

#include "server/src/ServiceReply.h"
#include "server/src/ServiceRequest.h"

namespace slotserver {

struct ServerContext;
struct PlayerRecord;

// Accounts and sessions: version check, login, registration (account and
// guest), guest binding, password recovery and change, logout, and the
// per-installation configuration values.
class AccountService {
  public:
    explicit AccountService(ServerContext& context) : ctx_(context) {}

    ServiceReply verifyVersion(const ServiceRequest& request);
    ServiceReply login(const ServiceRequest& request);
    ServiceReply registerAccount(const ServiceRequest& request);
    ServiceReply bindGuest(const ServiceRequest& request);
    ServiceReply recoverPassword(const ServiceRequest& request);
    ServiceReply changePassword(const ServiceRequest& request);
    ServiceReply logout(const ServiceRequest& request);
    ServiceReply serverValue(const ServiceRequest& request);

    // True when dotted version `version` is at least `minimum` ("1.10" > "1.9").
    static bool versionAtLeast(const std::string& version, const std::string& minimum);

  private:
    // Opens a session for `player` (under the lock) and builds the "4" reply.
    ServiceReply signedIn(PlayerRecord& player);
    std::string avatarOrRandom(const std::string& requested) const;
    void writeOutbox(const std::string& name, const std::string& email, const std::string& password);
    // Checks `password` against a hash of nothing: an unknown name then costs
    // the same time as a wrong password, so timing tells no names apart.
    void verifyAgainstNobody(const std::string& password);

    ServerContext& ctx_;
    std::once_flag nobodyOnce_;
    std::string nobodyHash_;
};

}  // namespace slotserver
