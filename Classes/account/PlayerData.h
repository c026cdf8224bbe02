#pragma once

#include <string>

#include "PlayerDataChangeDelegate.h"
#include "PlayerInfo.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "slot/RuleTables.h"

// The one copy of the signed-in player's profile on the device. The server
// owns the truth: changes are queued as a change text, committed with
// commitUpdateRequest(), and the record that comes back replaces the local one.
//
// One instance, made by the application at start and kept for the program's
// life; the first constructed is the shared one. It is a plain reference
// counted object rather than a layer: it is never shown, it only has to be the
// retained target of its own requests.
//
// The change text holds at most kMaxPendingChars (499) characters. A change
// that would not fit commits what is pending first and then starts a new text
// with itself, so nothing queued is lost and no field is ever cut in half. A
// single change longer than the bound (a long signature) is queued alone.
// Values are form-encoded as they are queued, so a "&" or "=" in a profile
// text arrives as that text.
//
// A reply that is not JSON reaches the listener as a failure, like a failed
// transfer: a listener waiting behind its waiting view must hear the end.
class PlayerData : public engine::Ref {
  public:
    ENGINE_CREATE_FUNC(PlayerData)
    bool init();

    // Null, after the "Assert error" box, before the application made one.
    static PlayerData* sharePlayerData();

    PlayerInfo* getPlayerInfo() const { return info_.get(); }

    void updataServerDataWithKey(const char* key, const std::string& value);
    void addPlayerMoneyWithNum(float amount);
    void addPlayerExpWithNum(int amount);
    void addPlayerUserMultipleNum3(int amount);
    void addPlayerUserMultipleNum5(int amount);
    void addPlayerUserMultipleNumCheery(int amount);
    void addPlayerUserBounsTime(int count);
    void updateUserBonusTime();
    const std::string& getPendingChanges() const { return pending_; }

    void commitUpdateRequest();
    void logoutForCurUser();

    // Passes the whole reply text to PlayerInfo; false when nothing was stored.
    bool setPlayerInfoPropertyWithJsonArray(const std::string& replyText);

    void addPlayerChangeDelegate(PlayerDataChangeDelegate* delegate) { listener_ = delegate; }
    void removePlayerChangeDelegate() { listener_ = nullptr; }
    PlayerDataChangeDelegate* getPlayerChangeDelegate() const { return listener_; }

    void setPayPalOpne(int enabled) { payPal_ = enabled; }
    int getPayPalOpne() const { return payPal_; }
    void setIsShopLayer(bool open) { shopOpen_ = open; }
    bool getIsShopLayer() const { return shopOpen_; }

    // The boosters' win multipliers: x2, x3, x5, x10 (the booster rows' order).
    float getBoosterMultiple(int index) const {
        return index >= 0 && static_cast<size_t>(index) < kBoosterKinds
                   ? static_cast<float>(kBoosterRows[index].multiplier)
                   : 1.0f;
    }

    static constexpr size_t kMaxPendingChars = 499;
    static constexpr const char* kUpdatePath = "/kestrel/SlotMachine/updateuserinfo_.php";
    static constexpr const char* kLogoutPath = "/kestrel/SlotMachine/logout.php";

    PlayerData();
    ~PlayerData() override;

  private:
    void sendToServer(const char* path, const std::string& body, const char* tag);

    engine::RefPtr<PlayerInfo> info_;
    std::string pending_;
    PlayerDataChangeDelegate* listener_ = nullptr;
    int payPal_ = 0;
    bool shopOpen_ = false;
    static PlayerData* shared_;
};
