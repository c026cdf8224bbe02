#pragma once

#include <json/json.h>

#include <string>

#include "engine/2d/Layer.h"
#include "engine/base/Array.h"
#include "engine/base/RefPtr.h"
#include "social/DownMailManager.h"
#include "widgets/CutomWaitingView.h"

class MessageDelegate;
class MessageInfo;

// The mail manager: downloads the mail list and the gift list, keeps them as
// arrays of MessageInfo and counts the unread messages. A layer only so it can
// show its waiting view (depth 20) while a download runs; the social hub owns
// it and reads the two lists directly, and the mailbox panels work on the
// same arrays.
//
// startDownLoadMessage(trigger): 1 asks only for the server's unread count
// (both lists stay empty), 3 only for the gift list, anything else for the
// mail list and then the gift list. Every download empties both lists first
// and ends with exactly one calledWhenMessageDownLoadFinished; a download
// started while another runs replaces it (the earlier one reports nothing). The list kind
// asked for is kept in the settings under "PostType", and the reply handler
// reads it back to know what it received.
//
// Replies: "2" fills the list (the first 500 elements; an element that is not
// an object is skipped); "1" is the expired session ("Login timeout", login
// scene, no report); "3" ends like a failed transfer (count 0, no dialog); any
// other result shows "Get mail failed" and ends the same way; a reply that is
// not JSON ends the same way without a dialog.
class Message : public engine::Layer {
  public:
    ENGINE_CREATE_FUNC(Message)
    bool init() override;
    bool init(MessageDelegate* delegate);
    const char* getClassName() const override { return "Message"; }
    ~Message() override;

    void startDownLoadMessage(int trigger);
    // The owner going away: a download that ends later reports to nobody.
    void setDelegate(MessageDelegate* delegate) { delegate_ = delegate; }

    // Unread messages of both lists, whatever their type; also stored.
    int countNotRead();
    int getNotReadCount() const { return notRead_; }

    // Remove the first message of the list that isEqualToMsgInfo `message`.
    void deleteFromNormalArray(MessageInfo* message);
    void deleteFromGiftArray(MessageInfo* message);

    engine::Array* getNormalArray() const { return normal_.get(); }
    engine::Array* getGiftArray() const { return gift_.get(); }
    DownMailManager* getDownMailManager() const { return manager_.get(); }

    // The lobby shows the player's balances again (its changeSuccessForPlayerData)
    // when it is the running scene's first child; nothing otherwise.
    static void refreshLobbyPlayerDisplay();

    static constexpr const char* kListPath = "/kestrel/SlotMachine/messagelist.php";
    static constexpr const char* kListTag = "DownLoad Message";
    static constexpr const char* kPostTypeKey = "PostType";
    static constexpr const char* kNormalKind = "MessageListType_Normal";
    static constexpr const char* kGiftKind = "MessageListType_Gift";
    static constexpr const char* kCountKind = "MessageListType_Count";
    static constexpr unsigned kMaxMessages = 500;
    static constexpr int kWaitingViewZOrder = 20;

  private:
    void requestList(const char* kind);
    void finish(int count);
    void handleReply(const Json::Value& root, const std::string& result);

    MessageDelegate* delegate_ = nullptr;
    engine::RefPtr<engine::Array> normal_;
    engine::RefPtr<engine::Array> gift_;
    engine::RefPtr<DownMailManager> manager_;
    engine::RefPtr<CutomWaitingView> waitingView_;
    // The mail list's elements, kept until the gift list arrives and both become messages.
    Json::Value pendingNormal_{Json::arrayValue};
    int notRead_ = 0;
    // Counts the downloads started; only the latest one's replies are read.
    unsigned download_ = 0;
};
