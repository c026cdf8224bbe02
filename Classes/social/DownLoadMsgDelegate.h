/*
 * Lets a listener override just the outcomes it needs, since each callback has an empty default
 * body that ignores its flag.
 */
#pragma once

// What the message operations report (DownMailManager hears them).
class DownLoadMsgDelegate {
  public:
    virtual ~DownLoadMsgDelegate() = default;
    virtual void calledWhenMsgDeleted(bool success) { (void)success; }
    virtual void calledWhenMsgAlreadRead(bool success) { (void)success; }
    virtual void calledWhenAllMsgRead(bool success) { (void)success; }
    virtual void calledWhenAllMsgDelete(bool success) { (void)success; }
};
