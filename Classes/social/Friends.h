#pragma once

#include "social/PlayerListTab.h"

// The Friends tab (tag 567): the signed-in player's friends, read in friend
// mode so the reply also replaces the friend list.
class Friends : public PlayerListTab {
  public:
    ENGINE_CREATE_FUNC(Friends)
    const char* getClassName() const override { return "Friends"; }

    void initFriends(ScrollShow* strip) { setStrip(strip); }
    void refreshOtherPlayer(int fromNumber, int count) override { startList("FriendsUser", true, fromNumber, count); }

    static constexpr int kTag = 567;
};
