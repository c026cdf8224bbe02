#pragma once

#include <string>

#include "account/PlayerDataChangeDelegate.h"
#include "engine/base/RefPtr.h"
#include "social/OwnInfoDelegate.h"
#include "social/info.h"
#include "widgets/CutomWaitingView.h"

namespace engine {
class MenuItem;
class ScrollView;
}  // namespace engine

// The signed-in player's own profile (tag 1010 on the hub): the card with
// sex, level, coins and e-mail, the edit and received-gifts buttons, the
// statistics and close buttons. Edit turns signature, age, location and
// e-mail into fields and shows the sex selectors and the avatar picker; OK
// checks the e-mail ("Mail format error" / "Error" when it holds no address),
// queues the changes through the profile update and commits them. Only a
// picked avatar is sent as "user_headPicName"; texts go exactly as typed (the
// profile update form-encodes them).
//
// Decisions: while the update is in flight a waiting view covers the screen;
// a refused or failed save leaves the card showing what was typed, and the
// stored record (the server's) stays as it was. Closing the panel while it is
// the profile listener unregisters it.
class OwnInfo : public info, public PlayerDataChangeDelegate {
  public:
    ENGINE_CREATE_FUNC(OwnInfo)
    ~OwnInfo() override;
    const char* getClassName() const override { return "OwnInfo"; }

    void OwnInfoWithDelegate(OwnInfoDelegate* delegate, engine::Sprite* hostSprite);

    void changeSuccessForPlayerData() override;
    void changeFaildForPlayerData() override;
    void changeRefusedForPlayerData() override { changeFaildForPlayerData(); }
    void onExit() override;

    bool isEditing() const { return editing_; }
    const std::string& getPickedHeadPic() const { return pickedHeadPic_; }

    // Button callbacks (public for the tests that drive them by tag too).
    void editClicked();
    void giftsClicked();
    void backClicked();
    void okClicked();
    void sexClicked(bool male);
    void headPicClicked(int number);

    enum Tag {
        kEmailIconTag = 1027,
        kEmailLabelTag = 1028,
        kEditTag = 1020,
        kGiftsTag = 1021,
        kDisplayMenuTag = 1026,
        kBackTag = 1030,
        kOkTag = 1031,
        kEditMenuTag = 1032,
        kMaleTag = 1033,
        kFemaleTag = 1034,
        kPickerTag = 1035,
    };
    static constexpr int kPanelTag = 1010;
    static constexpr const char* kEmailHint = "E-mail可以帮你找回密码";

  protected:
    void statsClicked() override;
    void closeClicked() override;

  private:
    void readOwnData();
    // The card in display mode from the stored record.
    void showStoredValues();
    void showDisplayExtras(bool male);
    void removeDisplayExtras();
    void showEmail(const std::string& text, bool editable);
    void setStatsEnabled(bool enabled);
    void addEditExtras();
    void removeEditExtras();
    void stopWaiting();

    OwnInfoDelegate* delegate_ = nullptr;
    engine::RefPtr<CutomWaitingView> waitingView_;
    bool editing_ = false;
    bool saving_ = false;
    bool male_ = false;
    int level_ = 1;
    std::string coins_;
    std::string email_;
    std::string pickedHeadPic_;
    engine::MenuItem* maleButton_ = nullptr;
    engine::MenuItem* femaleButton_ = nullptr;
};
