#pragma once

#include <string>

// What the own profile reports to the hub; each comes after the card was removed.
class OwnInfoDelegate {
  public:
    virtual ~OwnInfoDelegate() = default;
    virtual void calledWhenOwnInfoClose() {}
    // The received-gifts list was asked for.
    virtual void calledWhenOwnInfoGift() {}
    // The statistics of `name` were asked for; `index` is 0 for the own profile.
    virtual void calledWhenOwnInfoRecord(const std::string& name, int index) { (void)name, (void)index; }
};
