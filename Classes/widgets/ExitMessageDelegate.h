#pragma once

// What the exit dialog reports to the scene that opened it.
class ExitMessageDelegate {
  public:
    virtual ~ExitMessageDelegate() = default;
    virtual void backClickByExitMSG() {}
    virtual void exitClickByExitMSG() {}
};
