#pragma once

// What the received-gift list reports to the hub.
class SelfGiftListDelegate {
  public:
    virtual ~SelfGiftListDelegate() = default;
    virtual void calledWhenGiftListClose() {}
};
