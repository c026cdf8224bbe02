#pragma once

// The player's choice on a message panel, reported to whoever opened it (the
// slot screen's controller or the lobby). Every operation defaults to nothing.
class MessageTipDelegate {
  public:
    virtual ~MessageTipDelegate() = default;
    virtual void messageTipReturnGame() {}
    virtual void messageTipOpenShop() {}
    virtual void messageTipDoubleTimesReturnGame() {}
    virtual void messageTipForGoNextLevelMap(int) {}
    virtual void messageTipForCoinsNotEngouht() {}
    virtual void messageTipReturnMainSence() {}
};
