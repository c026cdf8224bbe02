#pragma once

#include "engine/base/Array.h"

// The listener of a DownMailManager: the mailbox panel that started an operation.
class DownMailManagerDelegate {
  public:
    virtual ~DownMailManagerDelegate() = default;
    // Kept for the listener's shape; the manager never calls these two.
    virtual void calledWhenDownloadPlayerInfoFinished(engine::Array* array) { (void)array; }
    virtual void calledWhenDownloadPlayerInfoFaild() {}
    virtual void calledWhenDeleteMsgFinished(bool success) { (void)success; }
    virtual void calledWhenAlreadyReadMsgFinished(bool success) { (void)success; }
    virtual void calledWhenAllAlreadyReadMsgFinished(bool success) { (void)success; }
    virtual void calledWhenAllAlreadyDeleteMsgFinished(bool success) { (void)success; }
};
