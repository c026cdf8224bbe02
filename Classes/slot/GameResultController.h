#pragma once

#include "engine/base/Array.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "slot/IconManager.h"
#include "slot/PayTable.h"

// Evaluates a placed result window into line wins, a free-play trigger and a
// bonus-game trigger, with the pays of the machine's catalogue. The spin
// controller hands it the catalogue of its outcome generator once
// (setIconManager, or createWithIconManager); until then nothing pays.
class GameResultController : public engine::Ref {
  public:
    static GameResultController* create();
    static GameResultController* createWithIconManager(IconManager* icons);
    bool init();

    void setIconManager(IconManager* icons);
    IconManager* getIconManager() const { return icons_.get(); }
    const PayTable& getPayTable() const { return payTable_; }

    // `window`: five column lists of three IconObject; `activeLines`: the LinesRule played.
    void processResultWithIconColumnArray(engine::Array* window, engine::Array* activeLines);

    engine::Array* getResultElementArrayForWinGame() const { return winGame_.get(); }
    engine::Array* getResultElementArrayForSmallGame() const { return smallGame_.get(); }
    engine::Array* getResultElementArrayForFreePlay() const { return freePlay_.get(); }

    float getTotalWin() const { return totalWin_; }
    void setTotalWin(float win) { totalWin_ = win; }
    int getFreePlayCount() const { return freePlayCount_; }
    void setFreePlayCount(int count) { freePlayCount_ = count; }
    bool getSmallGameFlag() const { return smallGameFlag_; }
    bool getFreePlayFlag() const { return freePlayFlag_; }
    bool getSmallGameStarted() const { return smallGameStarted_; }
    void setSmallGameStarted(bool started) { smallGameStarted_ = started; }
    bool getFreePlayStarted() const { return freePlayStarted_; }
    void setFreePlayStarted(bool started) { freePlayStarted_ = started; }

    GameResultController();

  private:
    engine::RefPtr<engine::Array> winGame_;
    engine::RefPtr<engine::Array> smallGame_;
    engine::RefPtr<engine::Array> freePlay_;
    engine::RefPtr<IconManager> icons_;
    PayTable payTable_;
    float totalWin_ = 0.0f;
    int freePlayCount_ = 0;
    bool smallGameFlag_ = false;
    bool freePlayFlag_ = false;
    bool smallGameStarted_ = false;
    bool freePlayStarted_ = false;
};
