#pragma once

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "slot/IconNumber.h"
#include "slot/RowData.h"

// The five reels' sprite slots. Reels are numbered 1 to 5 as the players see
// them; a reel number outside that range finds nothing.
//
// Stop delays: reel 1 waits 1.5 s after the stop request, and each next reel
// k waits reel k - 1's delay plus (k - 2) * 0.2 s: 1.5, 1.5, 1.7, 2.1, 2.7.
// The first two reels stop together and the pauses grow towards reel 5,
// which is where a near-miss builds its tension.
class TurnData : public engine::Ref {
  public:
    static constexpr int kReels = 5;

    ENGINE_CREATE_FUNC(TurnData)
    bool init();

    RowData* getRow(int k) const { return k >= 1 && k <= kReels ? rows[k - 1].get() : nullptr; }
    // The slot of reel k whose space is `space`, or null.
    IconData* getIconDataWithRow(int k, IconSpace space) const;
    // Whether the slot of reel k in `space` shows `number`.
    bool compareIconNumber(int k, IconNumber number, IconSpace space) const;
    // Whether spaces 0 to 3 of reel k show `number`.
    bool isExistNameWithRow(int k, IconNumber number) const;
    // The slot of reel k in space `from` moves to space `to`.
    void changeSpaceWithRow(int k, IconSpace from, IconSpace to);
    // No reel feeds and no slot holds a strip symbol.
    void setAllRowInvalid();

  private:
    engine::RefPtr<RowData> rows[kReels];
};
