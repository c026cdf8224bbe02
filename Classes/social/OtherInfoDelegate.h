#pragma once

#include <string>

// What another player's profile reports to the hub. `index` is the player's
// place in the shown player list.
class OtherInfoDelegate {
  public:
    virtual ~OtherInfoDelegate() = default;
    virtual void calledWhenOthersInfoClose() {}
    // The friendship was removed and the friend list downloaded again.
    virtual void calledWhenDeleteFriends() {}
    virtual void calledWhenSendMessage(const std::string& name, int index) { (void)name, (void)index; }
    virtual void calledWhenSendMessageGift(const std::string& name, int index) { (void)name, (void)index; }
    virtual void calledWhenOthersInfoRecord(const std::string& name, int index) { (void)name, (void)index; }
    // A guest tried what needs an account: the hub shows the registration prompt.
    virtual void calledWhenGuestRegister(int index, bool flag) { (void)index, (void)flag; }
};
