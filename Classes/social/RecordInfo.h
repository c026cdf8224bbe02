#pragma once

#include <string>

#include "engine/2d/Layer.h"
#include "engine/base/RefPtr.h"
#include "social/RecordInfoDelegate.h"
#include "widgets/CutomWaitingView.h"

namespace engine {
class Sprite;
}

// The statistics page of a player (tag 1500 on the hub): spins, winning
// spins, coins spent, the biggest win and the coins won, fetched from
// achievement.php and shown with thousands separators. The page is built
// only when the hub asks (initInterface) after the data arrived; a failed or
// unreadable reply only takes the waiting view down.
//
// Decision: each value is a whole number as the server sent it (a string of
// digits, or a JSON integer); anything else (a fraction, letters, a missing
// member) shows as "0", so a page never shows text the server made up.
class RecordInfo : public engine::Layer {
  public:
    ENGINE_CREATE_FUNC(RecordInfo)
    const char* getClassName() const override { return "RecordInfo"; }

    void initRecordInfo(RecordInfoDelegate* delegate, engine::Sprite* hostSprite, int index);
    void startNetWorkProcess(const std::string& name);
    void initInterface();
    // Off the screen the page reports to nobody (a download may outlive the hub).
    void onExit() override;

    // The five values in page order: "spinNum", "totalWinTimes", "totalSpendMoney", "maxWinMoney", "totalWinMoney".
    const std::string& value(int i) const { return values_[i]; }
    bool hasData() const { return hasData_; }

    enum Tag {
        kBackgroundTag = 1501,
        kMarkTag = 1502,
        kProfileTabTag = 1503,
        kCloseTag = 1504,
        kWinTimesTag = 1505,
        kSpinNumTag = 1506,
        kSpendTag = 1507,
        kMaxWinTag = 1508,
        kTotalWinTag = 1509,
        kMenuTag = 1510,
    };
    static constexpr int kPanelTag = 1500;
    static constexpr const char* kPath = "/kestrel/SlotMachine/achievement.php";

  private:
    RecordInfoDelegate* delegate_ = nullptr;
    engine::Sprite* host_ = nullptr;
    int index_ = 0;
    std::string values_[5];
    bool hasData_ = false;
    engine::RefPtr<CutomWaitingView> waitingView_;
};
