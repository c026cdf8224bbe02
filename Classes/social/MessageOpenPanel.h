#pragma once

#include "engine/2d/Layer.h"
#include "engine/2d/Sprite.h"
#include "engine/base/RefPtr.h"
#include "engine/ui/Menu.h"
#include "social/DownMailManager.h"
#include "social/DownMailManagerDelegate.h"
#include "social/MessageInfo.h"
#include "widgets/CutomWaitingView.h"

// What the open mail and the open gift share: the "msgC_bg.png" background
// centred on the screen with a close button and a delete button, the message
// shown, and deleting it on the server behind a waiting view (depth 3). A
// refused or failed delete only takes the waiting view down.
class MessageOpenPanel : public engine::Layer, public DownMailManagerDelegate {
  public:
    bool init() override;
    // Shows or hides the panel (the hub hides it under the guest prompt).
    void hiddenView(bool hidden) { setVisible(!hidden); }
    MessageInfo* getMessage() const { return message_.get(); }
    engine::Sprite* getBackground() const { return background_.get(); }
    engine::Menu* getMenu() const { return menu_; }

    void calledWhenDeleteMsgFinished(bool success) override;
    void onExit() override;

    enum ButtonTag { TagClose = 1, TagReply = 2, TagDelete = 3, TagAccept = 4 };
    static constexpr int kDeleteWaitingZOrder = 3;

  protected:
    // Rebuilds the background with close (at y) and delete for `message`.
    void buildFrame(MessageInfo* message);
    void startDelete();
    virtual void closed() = 0;
    virtual void deleted(MessageInfo* message) = 0;

    engine::RefPtr<DownMailManager> manager_;
    engine::RefPtr<MessageInfo> message_;
    engine::RefPtr<engine::Sprite> background_;
    engine::Menu* menu_ = nullptr;
    engine::RefPtr<CutomWaitingView> waitingView_;
};
