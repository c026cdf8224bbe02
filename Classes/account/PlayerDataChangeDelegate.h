#pragma once

// Told how a profile update or logout went; the one listener of PlayerData.
// A listener must unregister (or be replaced) before it is destroyed.
class PlayerDataChangeDelegate {
  public:
    virtual ~PlayerDataChangeDelegate() = default;
    virtual void changeSuccessForPlayerData() {}
    virtual void changeFaildForPlayerData() {}
};
