#pragma once

#include <array>
#include <string>

#include "account/PlayerDataChangeDelegate.h"
#include "engine/2d/Layer.h"
#include "slot/RuleTables.h"
#include "store/ShopLayerDeleaget.h"

class WheelGameDelegate;

namespace engine {
class Label;
class Menu;
class MenuItem;
class Sprite;
}  // namespace engine

// The bonus wheel, played with chips. The player picks a stake of 1 to 1000
// chips in ten steps and spins; the segment is drawn on the device from the
// percentage table "WheelProbability.plist" (downloaded into the writable
// folder's MapResource/), its prize (the segment's amount per chip times the
// stake: chips, experience, x3 or x5 boosters or coins) and the stake are
// committed as one profile update, every spin is recorded with
// wheelrecord.php, and the wheel turns eight times and a bit for 8 s. The
// buttons come back once the wheel has stopped and the record has been
// answered, whichever comes last.
//
// Any scene can open it (the slot screen, the lobby):
//
//     WheelGameLayer* wheel = WheelGameLayer::create();
//     addChild(wheel, z, tag);
//     wheel->WheelGameView(delegate);   // a WheelGameDelegate of the opener
//
// and removes it when the delegate hears exitWheelLayer(). The opener disables
// its own buttons while the wheel is open; the wheel's menus are ordinary ones.
//
// Decisions:
// - A table that is missing, or whose "ProNum"/"Part" values are missing, not
//   numbers, or (prizes) negative, cannot be played: it is logged, the segment
//   labels show 0 and the spin button stays off; the wheel still opens and
//   closes. Lower bounds out of 0 to 99 or out of order are logged and used as
//   written (the draw rule gives a segment for any table).
// - A profile update the server refuses still sends the record and ends the
//   spin, as a failed one does; the chips shown are then the server's.
// - The buy buttons (the wheel's and the chips panel's) open the store on its
//   exclusive tab of chip packages over the wheel (z 20, tag 1801); the
//   wheel's buttons are off until the store reports back.
class WheelGameLayer : public engine::Layer, public PlayerDataChangeDelegate, public ShopLayerDeleaget {
  public:
    static constexpr int kSegments = kWheelSegments;
    static constexpr int kSteps = kWheelStakeSteps;
    static constexpr const char* kRecordPath = "/kestrel/SlotMachine/wheelrecord.php";
    static constexpr const char* kRecordTag = "WheelGame";

    enum Tag {
        TagBackground = 0,
        TagWheel = 1,
        TagMenu = 2,
        TagChips = 3,
        TagStake = 4,
        TagLight = 5,
        TagChipsPanel = 6,
        TagChipsPanelDim = 7,
        TagStore = 1801,
    };
    enum ButtonTag { BtnClose = 1, BtnBuy = 2, BtnRaise = 3, BtnLower = 4, BtnSpin = 5 };
    enum ChipsPanelButton { BtnPanelBuy = 0, BtnPanelOk = 1 };

    ENGINE_CREATE_FUNC(WheelGameLayer)
    bool init() override;
    const char* getClassName() const override { return "WheelGameLayer"; }
    ~WheelGameLayer() override;

    void WheelGameView(WheelGameDelegate* delegate);

    // --- PlayerDataChangeDelegate: every outcome sends the spin record
    void changeSuccessForPlayerData() override;
    void changeFaildForPlayerData() override;
    void changeRefusedForPlayerData() override;
    // --- ShopLayerDeleaget
    void refreshShowWhenShopChanged() override;
    void exitShopLayer() override;

    // The segment (1 to 12) a random number 0 to 99 draws from lower bounds.
    static int segmentFor(const std::array<int, kSegments>& lowerBounds, int r);
    // A segment label's text: the amount, or thousands and "k" above 9999.
    static std::string segmentText(int amount);

    // --- state, for the opener and tests
    WheelGameDelegate* getDelegate() const { return delegate_; }
    int getStakeStep() const { return step_; }
    int getStake() const { return stake_; }
    int getSegment() const { return segment_; }
    bool isSpinning() const { return spinning_; }
    // The spin's record has been answered (or has failed in transfer).
    bool isRecordAnswered() const { return recordDone_; }
    bool isPlayable() const { return tableUsable_; }
    engine::Sprite* getBackground() const { return background_; }
    engine::Sprite* getWheel() const { return wheel_; }
    engine::Menu* getMenu() const { return menu_; }
    engine::MenuItem* getButton(int tag) const;
    std::string getSegmentLabel(int index) const;

  private:
    struct SpinRecord {
        std::string money;
        int chipsBefore = 0;
        int chips = 0;
        int coins = 0;
        int experience = 0;
        int boost3 = 0;
        int boost5 = 0;
    };

    void readTable();
    void onButton(int tag);
    void changeStep(int delta);
    void refreshSegments();
    void setWheelButtonsEnabled(bool enabled);
    void spin();
    void credit();
    void sendRecord();
    void stopped();
    void finishIfDone();
    void showChips();
    void showChipsPanel();
    void closeChipsPanel();
    void openStore();

    WheelGameDelegate* delegate_ = nullptr;
    engine::Sprite* background_ = nullptr;
    engine::Sprite* wheel_ = nullptr;
    engine::Menu* menu_ = nullptr;
    engine::Label* chipsLabel_ = nullptr;
    engine::Label* stakeLabel_ = nullptr;
    std::array<engine::Label*, kSegments> segmentLabels_{};
    std::array<int, kSegments> lowerBounds_{};
    std::array<int, kSegments> prizes_{};
    bool tableUsable_ = false;
    int step_ = 1;
    int stake_ = 1;
    int random_ = 0;
    int segment_ = 0;
    SpinRecord record_;
    bool spinning_ = false;
    bool wheelStopped_ = false;
    bool recordDone_ = false;
    bool listening_ = false;
    bool recordSent_ = false;
};
