#pragma once

#include <functional>
#include <string>

#include "account/ServerRequest.h"
#include "social/MessageOpenPanel.h"

class MessageNormalDelegate;

// One open mail: subject, content (scrolled from its first line), sender and
// time, reply and delete; a friend request (type "5") shows accept instead of
// reply.
//
// Accepting asks friendmanager.php to make the sender a friend, then fetches
// the friend list (it replaces the player's friend list, not the shown list),
// says "Add friend success!" and deletes the request mail.
// A guest who replies is offered registration instead.
class MessageNormal : public MessageOpenPanel {
  public:
    ENGINE_CREATE_FUNC(MessageNormal)
    const char* getClassName() const override { return "MessageNormal"; }

    void initface(MessageNormalDelegate* delegate) { delegate_ = delegate; }
    void init(MessageInfo* message);
    using MessageOpenPanel::init;

    // The reply's subject and quoted text for a mail.
    static std::string replySubject(const MessageInfo& message);
    static std::string replyText(const MessageInfo& message);

    enum Tag { TagSubject = 2020, TagContent = 2021 };
    static constexpr const char* kFriendPath = "/kestrel/SlotMachine/friendmanager.php";
    static constexpr const char* kFriendListPath = "/kestrel/SlotMachine/activeUser.php";

  protected:
    void closed() override;
    void deleted(MessageInfo* message) override;

  private:
    void reply();
    void accept();
    // One request of the accept flow behind the waiting view; `next` runs on any reply but the expired
    // session.
    void acceptStep(const char* path, const ServerRequest::Fields& fields,
                    std::function<void(const Json::Value&)> next);
    // The friend list the accept fetched replaces the player's, so the new friend's profile offers removal.
    void storeFriendList(const Json::Value& root);

    MessageNormalDelegate* delegate_ = nullptr;
};
