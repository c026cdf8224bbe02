#pragma once

#include <string>

#include "account/ServerRequest.h"
#include "content/DownLoadPlayerDelegate.h"
#include "engine/base/RefPtr.h"
#include "social/OtherInfoDelegate.h"
#include "social/info.h"
#include "content/DownLoadPlayer.h"
#include "widgets/CutomWaitingView.h"


// Another player's profile (tag 1511 on the hub), opened from the strip for
// the index-th record of the shown player list: the card with sex, level and
// coins, the write and gift buttons, add friend or (for a friend, by
// "user_id" in the friend list) remove friend, statistics and close.
//
// A guest gets the registration prompt for write, gift and add friend, and
// nothing is sent. Add friend sends a friend request (a mail of type "5"),
// refused with "Can only add 50 friends" when the friend list is full. Remove
// friend sends the removal, downloads the friend list again and then closes.
//
// Decisions: only "2" answers a friend request with "Request send success";
// any other answer shows "Request send failed" (the server refuses a request
// to a friend or to an unknown name). A removal the server refuses keeps the
// profile open. A friend id that is not a number never matches.
class OtherInfo : public info, public DownLoadPlayerDelegate {
  public:
    ENGINE_CREATE_FUNC(OtherInfo)
    ~OtherInfo() override;
    const char* getClassName() const override { return "OtherInfo"; }

    void OtherInfoWithDelegate(OtherInfoDelegate* delegate, engine::Sprite* hostSprite, int index);

    void calledWhenDownloadPlayerInfoFinished(engine::Array* players, bool friendMode) override;
    void calledWhenDownloadPlayerInfoFiled() override;
    void onExit() override;

    bool isFriend() const { return friend_; }
    const std::string& getName() const { return name_; }

    void writeClicked();
    void giftClicked();
    void addFriendClicked();
    void removeFriendClicked();

    enum Tag {
        kWriteTag = 1513,
        kGiftTag = 1514,
        kAddFriendTag = 1515,
        kRemoveFriendTag = 1516,
        kMailMenuTag = 1517,
        kFriendMenuTag = 1512,
    };
    static constexpr int kPanelTag = 1511;
    static constexpr size_t kMaxFriends = 50;
    static constexpr const char* kMailPath = "/kestrel/SlotMachine/messagemanager.php";
    static constexpr const char* kFriendPath = "/kestrel/SlotMachine/friendmanager.php";

    // Whether the friend list holds a record with this "user_id" (compared as numbers).
    static bool friendListHolds(const std::string& userId);

  protected:
    void statsClicked() override;
    void closeClicked() override;

  private:
    bool guestPrompted();
    ServerRequest::Handlers waitingHandlers();
    void startWaiting();
    void stopWaiting();

    OtherInfoDelegate* delegate_ = nullptr;
    engine::RefPtr<DownLoadPlayer> friendDownload_;
    engine::RefPtr<CutomWaitingView> waitingView_;
    std::string userId_;
    bool friend_ = false;
};
