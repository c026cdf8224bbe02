/*
 * Binds the shared download tab to the "LeaderboardUser" list with friendMode off and keeps the
 * default hooks, so a reply goes straight to the strip.
 */
#pragma once

#include "social/PlayerListTab.h"

// The Ranking tab (tag 568): the leaderboard.
class Ranking : public PlayerListTab {
  public:
    ENGINE_CREATE_FUNC(Ranking)
    const char* getClassName() const override { return "Ranking"; }

    void initRanking(ScrollShow* strip) { setStrip(strip); }
    void refreshOtherPlayer(int fromNumber, int count) override {
        startList("LeaderboardUser", false, fromNumber, count);
    }

    static constexpr int kTag = 568;
};
