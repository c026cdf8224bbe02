#pragma once

#include <json/json.h>

#include <string>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/String.h"

// One message of the mailbox, built from one element of the mail list reply.
//
// Every member is read as text whatever JSON type it came as (a number reads
// as its decimal text, anything else as ""), so a reply with a missing or
// wrongly typed member still gives a message. The texts are cleaned where
// they enter: bytes that are not UTF-8 become U+FFFD, and a text longer than
// its bound is cut at a character boundary (the server refuses far less, so a
// mail as written always arrives whole; the bound only keeps an abusive reply
// from reaching the text renderer).
//
// The unread flag is set unless "message_isRead" is exactly "1": a missing
// flag, "0" or anything else reads as unread.
class MessageInfo : public engine::Ref {
  public:
    ENGINE_CREATE_FUNC(MessageInfo)
    bool init() { return true; }

    // Fills the fields from one message object; false (nothing changed) when
    // `dict` is not an object.
    bool initWithMessageInfoDict(const Json::Value& dict);

    int getId() const { return id_; }
    const std::string& getSender() const { return sender_->getString(); }
    const std::string& getReceiver() const { return receiver_; }
    const std::string& getSubject() const { return subject_->getString(); }
    const std::string& getContent() const { return content_->getString(); }
    const std::string& getType() const { return type_; }
    const std::string& getSendTime() const { return sendTime_; }
    const std::string& getGiftNum() const { return giftNum_; }
    bool isNotRead() const { return notRead_; }
    // Writes the unread flag: setHaveRead(false) marks the message read.
    void setHaveRead(bool notRead) { notRead_ = notRead; }

    // The same message: sender, subject and content are the same objects (so
    // two identical gifts from one sender stay two messages).
    bool isEqualToMsgInfo(const MessageInfo* other) const;

    // A text as the mailbox keeps it: valid UTF-8 (bad bytes become U+FFFD),
    // at most `maxBytes` bytes, never cut inside a character.
    static std::string cleanText(const std::string& text, size_t maxBytes);
    // A member as text: strings as they are, integral numbers in decimal, "" otherwise.
    static std::string memberText(const Json::Value& dict, const char* key);

    static constexpr size_t kMaxNameBytes = 256;
    static constexpr size_t kMaxSubjectBytes = 1024;
    static constexpr size_t kMaxContentBytes = 16384;

  private:
    int id_ = 0;
    engine::RefPtr<engine::String> sender_ = engine::RefPtr<engine::String>::adopt(new engine::String(""));
    std::string receiver_;
    engine::RefPtr<engine::String> subject_ = engine::RefPtr<engine::String>::adopt(new engine::String(""));
    engine::RefPtr<engine::String> content_ = engine::RefPtr<engine::String>::adopt(new engine::String(""));
    std::string type_;
    std::string sendTime_;
    std::string giftNum_;
    bool notRead_ = true;
};
