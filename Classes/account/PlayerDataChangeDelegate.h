#pragma once

// Told how a profile update or logout went; the one listener of PlayerData.
// A listener must unregister (or be replaced) before it is destroyed.
class PlayerDataChangeDelegate {
  public:
    virtual ~PlayerDataChangeDelegate() = default;
    virtual void changeSuccessForPlayerData() {}
    virtual void changeFaildForPlayerData() {}
    // The server answered and stored its record but did not apply the change
    // (any result other than applied, "commit again" or session gone). A
    // listener waiting on its credit learns here that none will come.
    virtual void changeRefusedForPlayerData() {}
};
