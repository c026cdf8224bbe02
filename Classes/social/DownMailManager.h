#pragma once

#include <string>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "social/DownLoadMsg.h"
#include "social/DownLoadMsgDelegate.h"

class DownMailManagerDelegate;

// Carries the message operations for the mailbox panels and forwards each
// report to one listener at a time. A panel sets itself as the listener before
// an operation and clears it when it leaves the screen, so a reply that comes
// late reaches no panel that is gone.
class DownMailManager : public engine::Ref, public DownLoadMsgDelegate {
  public:
    ENGINE_CREATE_FUNC(DownMailManager)
    bool init();
    bool init(DownMailManagerDelegate* delegate);
    ~DownMailManager() override;

    // The single listener: set, and cleared only when it is still `delegate`.
    void addDelegateToArray(DownMailManagerDelegate* delegate) { delegate_ = delegate; }
    void removeDelegateFromArray(DownMailManagerDelegate* delegate);
    DownMailManagerDelegate* getDelegate() const { return delegate_; }

    void startAlreadReadMail(int id);
    void startDeleteMsg(int id);
    void startAllAlreadReadMail(const std::string& listKind);
    void startAllAlreadDeleteMail(const std::string& listKind);

    void calledWhenMsgDeleted(bool success) override;
    void calledWhenMsgAlreadRead(bool success) override;
    void calledWhenAllMsgRead(bool success) override;
    void calledWhenAllMsgDelete(bool success) override;

  private:
    engine::RefPtr<DownLoadMsg> download_;
    DownMailManagerDelegate* delegate_ = nullptr;
};
