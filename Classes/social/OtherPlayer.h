#pragma once

#include "social/OtherPlayerDelegate.h"
#include "social/PlayerListTab.h"

// The Players tab (tag 569): the active players. Unless told to skip it, it
// first downloads the friend list (not shown: it only refreshes the friend
// list, so profiles opened from here know who is a friend), then the active
// players. After the shown reply, or after any failure, it tells its delegate.
class OtherPlayer : public PlayerListTab {
  public:
    ENGINE_CREATE_FUNC(OtherPlayer)
    const char* getClassName() const override { return "OtherPlayer"; }

    // `first` has no effect; `skipFriends` leaves out the friend-list download.
    void initOtherPlayer(ScrollShow* strip, OtherPlayerDelegate* delegate, bool first, bool skipFriends);
    void refreshOtherPlayer(int fromNumber, int count) override;

    static constexpr int kTag = 569;

  protected:
    bool listArrived(bool friendMode) override;
    void listShown() override;
    void listFailed() override;

  private:
    OtherPlayerDelegate* delegate_ = nullptr;
    bool skipFriends_ = false;
    int fromNumber_ = 0;
    int count_ = 0;
};
