#pragma once

namespace engine {

class Touch;

// A targeted touch handler. Returning true from onTouchBegan claims the touch:
// only claiming handlers hear its moves and its end. A handler deregisters
// itself when destroyed, so a forgotten removal cannot leave a dangling entry.
class TouchDelegate {
  public:
    virtual ~TouchDelegate();
    virtual bool onTouchBegan(Touch* touch) {
        (void)touch;
        return false;
    }
    virtual void onTouchMoved(Touch* touch) { (void)touch; }
    virtual void onTouchEnded(Touch* touch) { (void)touch; }
    virtual void onTouchCancelled(Touch* touch) { (void)touch; }
};

}  // namespace engine
