#pragma once

// What the mail manager reports to its owner (the social hub).
class MessageDelegate {
  public:
    virtual ~MessageDelegate() = default;
    // A download ended: the unread count (0 after a failure).
    virtual void calledWhenMessageDownLoadFinished(int count) { (void)count; }
};
