#pragma once

#include "engine/2d/Layer.h"
#include "engine/2d/Sprite.h"
#include "engine/base/Array.h"
#include "engine/base/RefPtr.h"
#include "social/DownMailManager.h"
#include "social/DownMailManagerDelegate.h"
#include "social/MessageListGiftDelegate.h"
#include "social/MessageListNormalDelegate.h"
#include "widgets/CutomWaitingView.h"

class MessageListDelegate;
class MessageInfo;

// The mailbox: a mail page and a gift page over the mail manager's two lists,
// each page's unread count on its button, mark-all-read and delete-read.
//
// Opening an unread message first marks it read on the server (for a gift that
// is when it is collected); an already read message opens at once and sends
// nothing. The mail page counts unread mail and friend requests (types "1" and
// "5"), the gift page unread messages of every type but "1".
//
// Created once by the hub (initfaec) and rebuilt by init each time it opens;
// it listens to its DownMailManager only while it is on the screen.
class MessageList : public engine::Layer,
                    public DownMailManagerDelegate,
                    public MessageListNormalDelegate,
                    public MessageListGiftDelegate {
  public:
    ENGINE_CREATE_FUNC(MessageList)
    bool init() override;
    const char* getClassName() const override { return "MessageList"; }

    void initfaec(MessageListDelegate* delegate);
    void init(engine::Array* normal, engine::Array* gift, bool showMailPage);

    void showMailPage();
    void showGiftPage();
    bool isShowingMailPage() const { return mailPage_; }
    engine::Sprite* getBackground() const { return background_.get(); }

    static int normalPageCount(engine::Array* list);
    static int giftPageCount(engine::Array* list);

    void onExit() override;

    void calledWhenTouchCell(MessageInfo* message) override;
    void calledWhenTouchCellGift(MessageInfo* message) override;
    void calledWhenAlreadyReadMsgFinished(bool success) override;
    void calledWhenAllAlreadyReadMsgFinished(bool success) override;
    void calledWhenAllAlreadyDeleteMsgFinished(bool success) override;

    enum Tag {
        TagPage = 2022,
        TagMailCount = 2023,
        TagGiftCount = 2024,
        TagMailButton = 2027,
        TagGiftButton = 2028
    };
    enum ButtonTag { TagClose = 1, TagReadAll = 2, TagDeleteRead = 3 };
    static constexpr int kPageZOrder = 2;
    static constexpr int kWaitingZOrder = 20;

  private:
    void showPage(bool mail);
    void writeCounts();
    void openMessage(MessageInfo* message);
    void readAll();
    void deleteRead();
    const char* pageKind() const;
    engine::Array* pageList() const { return mailPage_ ? normal_.get() : gift_.get(); }

    MessageListDelegate* delegate_ = nullptr;
    engine::RefPtr<DownMailManager> manager_;
    engine::RefPtr<engine::Array> normal_;
    engine::RefPtr<engine::Array> gift_;
    engine::RefPtr<CutomWaitingView> waitingView_;
    engine::RefPtr<MessageInfo> opening_;
    // Retained: the hub may empty the panel of its children between openings.
    engine::RefPtr<engine::Sprite> background_;
    bool mailPage_ = true;
};
