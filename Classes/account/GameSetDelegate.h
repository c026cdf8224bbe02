#pragma once

// What the settings panel reports to its opener.
class GameSetDelegate {
  public:
    virtual ~GameSetDelegate() = default;
    virtual void exitGameSet() {}
    virtual void bindingAccount() {}
};
