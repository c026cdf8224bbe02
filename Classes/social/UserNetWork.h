#pragma once

#include <string>

#include "account/GuestRegisterInfo.h"
#include "account/GuestRegisterInfoDelegate.h"
#include "account/GuestRegisterView.h"
#include "account/GuestRegisterViewDelegate.h"
#include "social/Friends.h"
#include "social/Message.h"
#include "social/MessageDelegate.h"
#include "social/MessageGift.h"
#include "social/MessageGiftDelegate.h"
#include "social/MessageList.h"
#include "social/MessageListDelegate.h"
#include "social/MessageNormal.h"
#include "social/MessageNormalDelegate.h"
#include "social/MessageSendGift.h"
#include "social/MessageSendGiftDelegate.h"
#include "social/MessageSendNormal.h"
#include "social/MessageSendNormalDelegate.h"
#include "social/SelfGiftList.h"
#include "social/SelfGiftListDelegate.h"
#include "social/OtherInfo.h"
#include "social/OtherPlayer.h"
#include "social/OwnInfo.h"
#include "social/Ranking.h"
#include "social/RecordInfo.h"
#include "social/ScrollShow.h"
#include "engine/2d/Layer.h"
#include "engine/base/RefPtr.h"
#include "social/OtherInfoDelegate.h"
#include "social/OtherPlayerDelegate.h"
#include "social/OwnInfoDelegate.h"
#include "social/RecordInfoDelegate.h"
#include "social/ScrollShowDelegate.h"
#include "social/UserNetWorkDelegate.h"

namespace engine {
class Menu;
class MenuItem;
class Sprite;
}  // namespace engine

// The lobby's social area. On the lobby's background sprite (the host
// sprite): the tab row Friends / Ranking / Players with the mail button (menu
// tag 1; a guest has no Friends button and the others move left), the unread
// mail count (tag 1009), the player's name (tag 1007) and, while a panel is
// open, the dimming layer (tag 10007). On the hub itself: the avatar strip
// (depth 1), the current tab's layer (depth 2, tags 567 / 568 / 569) and the
// panels it opens: OwnInfo (1010), RecordInfo (1500), OtherInfo (1511).
//
// Every panel that covers the lobby blocks the hub first (dims it, disables
// the four buttons, asks the lobby to hide its own) and its closing unblocks
// it; blocking twice or unblocking twice does nothing more. The current tab's
// button stays disabled, which is how it shows as current.
//
// Decisions:
// - A tab opened by the hub itself (the Players tab after the first mail
//   load) is marked current at once, as a tapped one is.
// - Tab buttons are not enabled while the hub is blocked or the lobby hid it.
// - After a friend was removed the current tab is loaded again (the removal
//   downloaded the friend list into the shown list; reloading the current tab
//   keeps the strip and the shown list the same list, so a tapped avatar is
//   the player shown).
// - A tapped avatar whose index is no longer in the shown list opens nothing.
class UserNetWork : public engine::Layer,
                    public OtherPlayerDelegate,
                    public ScrollShowDelegate,
                    public OwnInfoDelegate,
                    public RecordInfoDelegate,
                    public OtherInfoDelegate,
                    public MessageDelegate,
                    public MessageListDelegate,
                    public MessageNormalDelegate,
                    public MessageSendNormalDelegate,
                    public MessageGiftDelegate,
                    public MessageSendGiftDelegate,
                    public SelfGiftListDelegate,
                    public GuestRegisterInfoDelegate,
                    public GuestRegisterViewDelegate {
  public:
    ENGINE_CREATE_FUNC(UserNetWork)
    ~UserNetWork() override;
    const char* getClassName() const override { return "UserNetWork"; }

    // Called by the lobby.
    void initUserNetWork(UserNetWorkDelegate* delegate, engine::Sprite* hostSprite);
    void startDownLoadMessage(bool first);
    void showOwnInfo();
    void AccountBinding();
    void hiddenScrollView(bool hidden);

    void setMailNumber(int count);
    void blockInterface();
    void UnblockInterface();
    void btnFriends(engine::Ref* sender);
    void btnRanKing(engine::Ref* sender);
    void btnOtherPlayer(engine::Ref* sender);
    void btnMessage(engine::Ref* sender);

    void calledWhenMessageDownLoadFinished(int count) override;

    void calledWhenOtherPlayerDownloadFinished() override;
    void calledWhenTouchUp(int index) override;
    void calledWhenOwnInfoClose() override;
    void calledWhenOwnInfoGift() override;
    void calledWhenOwnInfoRecord(const std::string& name, int index) override;
    void calledWhenRecordNetWorkFinish() override;
    void calledWhenRecordInfoClose() override;
    void calledWhenRecordInfoBack(int index) override;
    void calledWhenOthersInfoClose() override;
    void calledWhenDeleteFriends() override;
    void calledWhenSendMessage(const std::string& name, int index) override;
    void calledWhenSendMessageGift(const std::string& name, int index) override;
    void calledWhenOthersInfoRecord(const std::string& name, int index) override;
    void calledWhenGuestRegister(int index, bool flag) override;

    void calledWhenMsgListClose() override;
    void calledWhenTouchNromalCell(MessageInfo* message) override;
    void calledWhenTouchGiftCell(MessageInfo* message) override;
    void calledWhenMsgNormalclose() override;
    void calledWhenMsgNormalReply(const std::string& name, const std::string& text,
                                  const std::string& subject) override;
    void calledWhenMsgNormalDelete(MessageInfo* message) override;
    void calledWhenMsgGiftClose() override;
    void calledWhenMsgGiftDelete(MessageInfo* message) override;
    void calledWhenMsgGiftReply(MessageInfo* message) override;
    // The guest prompt asked for from a mail panel (no arguments) or from a profile (above).
    void calledWhenGuestRegister() override;
    void calcalledWhenMsgSendClose() override;
    void calledWhenMsgSendGiftClose() override;
    void calledWhenGiftListClose() override;
    void calledWhenRegisterInfoClose(int kind, bool remove) override;
    void calledWhenGuersGoRegister() override;
    void calledWhenGuestRegisterGoBackClick() override;
    void calledWhenGuestRegisterSuccessAndLoginSuccess() override;
    void calledWhenGuestRegisterSuccessAndLoginFailed() override;

    enum class MailMode { None, InitialLoad, OpenList, OpenGiftList };
    enum class Tab { Friends = 0, Ranking = 1, Players = 2 };

    bool isBlocked() const { return blocked_; }
    MailMode getMailMode() const { return mailMode_; }
    bool isCurrent(Tab tab) const { return !notCurrent_[static_cast<int>(tab)]; }
    ScrollShow* getStrip() const { return strip_.get(); }
    engine::Sprite* getHostSprite() const { return host_; }
    // The mail manager (null before the first download) and the reusable mail panels.
    Message* getMessage() const { return message_.get(); }
    MessageList* getMessageList() const { return messageList_.get(); }
    MessageNormal* getMessageNormal() const { return messageNormal_.get(); }
    MessageGift* getMessageGift() const { return messageGift_.get(); }
    MessageSendNormal* getMessageSendNormal() const { return messageSendNormal_.get(); }
    MessageSendGift* getMessageSendGift() const { return messageSendGift_.get(); }
    SelfGiftList* getSelfGiftList() const { return selfGiftList_.get(); }
    // The tab row's buttons (null: a guest's Friends button).
    engine::MenuItem* tabButton(int tag) const;

    enum Tag {
        kMenuTag = 1,
        kFriendsTag = 1,
        kRankingTag = 2,
        kPlayersTag = 3,
        kMailTag = 4,
        kNameTag = 1007,
        kMailCountTag = 1009,
        kDimTag = 10007,
        kGuestRegisterViewTag = 1601,
        kGuestPromptTag = 1602,
    };
    static constexpr int kStripZOrder = 1;
    static constexpr int kTabZOrder = 2;
    static constexpr int kPanelZOrder = 4;

  private:
    void buildTabRow(bool guest);
    void setButtonsEnabled(bool enabled);
    void openTab(Tab tab, PlayerListTab* layer, int tag);
    void removeTabLayers();
    void removeOwnInfo();
    void removeOtherInfo();
    void removeRecordInfo();
    void openOwnInfo();
    void openOtherInfo(int index);
    void openGuestPrompt(int zOrder, int kind, bool flag);
    void removeGuestPrompt();
    void openGuestRegisterView();
    void removeGuestRegisterView();
    // Creates the mail manager at depth 3 when there is none and downloads with `trigger`.
    void downloadMail(int trigger);
    // Each mail panel but `except` is emptied and taken off the screen; the objects stay for reuse.
    void closeMailPanels(engine::Node* except = nullptr);
    void showMessageList(bool mailPage);
    void openSendNormal(const std::string& name, const std::string& text, const std::string& subject);
    void openSendGift(const std::string& name);
    void rewriteMailNumber();

    UserNetWorkDelegate* delegate_ = nullptr;
    engine::Sprite* host_ = nullptr;
    engine::Menu* menu_ = nullptr;
    engine::RefPtr<ScrollShow> strip_;
    engine::RefPtr<Friends> friends_;
    engine::RefPtr<Ranking> ranking_;
    engine::RefPtr<OtherPlayer> otherPlayer_;
    engine::RefPtr<OwnInfo> ownInfo_;
    engine::RefPtr<OtherInfo> otherInfo_;
    engine::RefPtr<RecordInfo> recordInfo_;
    engine::RefPtr<GuestRegisterInfo> guestPrompt_;
    engine::RefPtr<GuestRegisterView> guestRegisterView_;
    engine::RefPtr<Message> message_;
    engine::RefPtr<MessageList> messageList_;
    engine::RefPtr<MessageNormal> messageNormal_;
    engine::RefPtr<MessageGift> messageGift_;
    engine::RefPtr<MessageSendNormal> messageSendNormal_;
    engine::RefPtr<MessageSendGift> messageSendGift_;
    engine::RefPtr<SelfGiftList> selfGiftList_;
    bool blocked_ = false;
    bool hidden_ = false;
    bool notCurrent_[3] = {true, true, true};
    bool playersFirst_ = true;
    MailMode mailMode_ = MailMode::None;
};
