#pragma once

// What the social hub asks of the lobby that holds it.
class UserNetWorkDelegate {
  public:
    virtual ~UserNetWorkDelegate() = default;
    // True when a hub panel covers the lobby (its own buttons must not react), false when it closed.
    virtual void calledWhenWantHiddenInterface(bool hidden) { (void)hidden; }
    // The own profile closed: the avatar may have changed.
    virtual void calledWhenWantUpdateUserHead() {}
    // A Players tab download ended, successfully or not.
    virtual void calledWhenUserNetWorkFinished() {}
};
