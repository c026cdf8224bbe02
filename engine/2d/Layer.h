#pragma once

#include <functional>

#include "engine/2d/Node.h"
#include "engine/input/TouchDelegate.h"

namespace engine {

// A full-screen node that can take touches and the device keys.
//
// Touches: setTouchEnabled(true) registers the layer as a targeted handler
// (registerWithTouchDispatcher, by default at getTouchPriority() with
// isSwallowsTouches()) while the layer is running, and removes it when the
// layer leaves the scene. A layer claims a touch only if its onTouchBegan
// returns true; the default claims nothing. Subclasses with a fixed
// registration (menus of a given priority) override registerWithTouchDispatcher.
//
// Keys: setKeypadEnabled(true) makes keyBackClicked()/keyMenuClicked() run on
// the device's back and menu keys while the layer is in the running scene; the
// default keyBackClicked() calls the handler set with setBackKeyHandler.
class Layer : public Node, public TouchDelegate {
  public:
    ENGINE_CREATE_FUNC(Layer);
    bool init() override;
    const char* getClassName() const override { return "Layer"; }

    bool isTouchEnabled() const { return touchEnabled_; }
    virtual void setTouchEnabled(bool enabled);
    int getTouchPriority() const { return touchPriority_; }
    // Takes effect at once when the layer is registered.
    void setTouchPriority(int priority);
    bool isSwallowsTouches() const { return swallowsTouches_; }
    void setSwallowsTouches(bool swallows);
    virtual void registerWithTouchDispatcher();
    void unregisterWithTouchDispatcher();

    bool isKeypadEnabled() const { return keypadEnabled_; }
    virtual void setKeypadEnabled(bool enabled) { keypadEnabled_ = enabled; }
    void setBackKeyHandler(std::function<void()> handler) { backKeyHandler_ = std::move(handler); }
    virtual void keyBackClicked();
    virtual void keyMenuClicked() {}

    void onEnter() override;
    void onExit() override;

  protected:
    bool touchEnabled_ = false;
    bool swallowsTouches_ = true;
    bool keypadEnabled_ = false;
    int touchPriority_ = 0;
    std::function<void()> backKeyHandler_;
};

}  // namespace engine
