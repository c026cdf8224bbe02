#pragma once

// What the pick bonus game's end panel reports to the game that opened it.
class SmallGameMessageTipDelegate {
  public:
    virtual ~SmallGameMessageTipDelegate() = default;
    virtual void tipReturn() {}
};
