#pragma once

// Hears a tap on an avatar of the strip.
class ScrollShowDelegate {
  public:
    virtual ~ScrollShowDelegate() = default;
    // `index` is the avatar's place in the list the strip shows (from 0).
    virtual void calledWhenTouchUp(int index) { (void)index; }
};
