#pragma once

#include "engine/base/Array.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "slot/IconNumber.h"
#include "slot/PayTable.h"

// Base of the result rules. Holds the placed window (five column lists of three
// IconObject, rows top to bottom; retained), the active paylines (not owned)
// and the pays to apply (not owned; set by whoever runs the rule). The three
// checks add nothing and report no trigger here.
class GameResultRule : public engine::Ref {
  public:
    static GameResultRule* create();
    virtual bool init();
    virtual bool init(engine::Array* window, engine::Array* activeLines);
    virtual bool checkIsTriggerFreePlayGame(engine::Array& results);
    virtual bool checkIsTriggerSmallGame(engine::Array& results);
    virtual void reslutArrayForWinGame(engine::Array& results);

    void setPayTable(const PayTable* payTable) { payTable_ = payTable; }
    // The symbol placed at a cell; 0 outside the window or for a malformed window.
    IconNumber symbolAt(int column, int row) const;

    GameResultRule() = default;

  protected:
    const PayTable& pays() const;

    engine::RefPtr<engine::Array> window_;
    engine::Array* activeLines_ = nullptr;
    int reels_ = 5;
    int rows_ = 3;
    const PayTable* payTable_ = nullptr;
};
