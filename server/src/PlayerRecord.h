#pragma once
#include <string>

namespace slotserver {

// One row of the players table.
struct PlayerRecord {
    long long id = 0;
    std::string name;        // the login name; a guest's is its device id, never shown
    std::string publicName;  // what other players see and name in requests
    std::string passwordHash;
    int type = 1;  // 1 registered account, 2 guest
    std::string deviceId;
    std::string country;
    long long createdAt = 0;
    long long coinsCents = 0;
    long long chips = 0;
    int level = 1;
    long long experience = 0;
    long long boost2 = 0, boost3 = 0, boost5 = 0, boost10 = 0;
    int bonusCount = 0;
    double lastBonusAt = 0;
    std::string headPic, sex = "1", age, address, signature, email;
    bool online = false;
    long long spins = 0, winSpins = 0, spendCents = 0, winCents = 0, maxWinCents = 0;
    std::string claimEvidence;  // ClaimEvidence's bytes: running results per machine against its odds
};

}  // namespace slotserver
