/*
 * Provides a window-sized node that receives touches while it is running. The touch settings are
 * plain fields that can be set at any time; onEnter and onExit turn them into a registration with
 * the director's touch dispatcher, and the setters update that registration when the layer is
 * already live.
 */
#include "engine/2d/Layer.h"

#include "engine/director/Director.h"
#include "engine/input/TouchDispatcher.h"

namespace engine {

bool Layer::init() {
    ignoreAnchorPointForPosition(true);
    // Positioning ignores the anchor, but scaling and rotation still pivot on it, so the layer
    // turns about its centre.
    setAnchorPoint(Point(0.5f, 0.5f));
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

void Layer::setTouchEnabled(bool enabled) {
    if (touchEnabled_ == enabled) return;
    touchEnabled_ = enabled;
    // Outside the running scene only the flag changes; onEnter reads it later and registers then.
    if (!running_) return;
    if (enabled)
        registerWithTouchDispatcher();
    else
        unregisterWithTouchDispatcher();
}

void Layer::setTouchPriority(int priority) {
    touchPriority_ = priority;
    TouchDispatcher* d = Director::getInstance()->getTouchDispatcher();
    if (d->isRegistered(this)) d->setPriority(priority, this);
}

void Layer::setSwallowsTouches(bool swallows) {
    swallowsTouches_ = swallows;
    if (touchEnabled_ && running_) registerWithTouchDispatcher();
}

void Layer::registerWithTouchDispatcher() {
    Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, touchPriority_,
                                                                       swallowsTouches_);
}

void Layer::unregisterWithTouchDispatcher() {
    Director::getInstance()->getTouchDispatcher()->removeDelegate(this);
}

void Layer::keyBackClicked() {
    if (backKeyHandler_) backKeyHandler_();
}

void Layer::onEnter() {
    // Registers before Node::onEnter enters the children, so child layers that register on
    // entering do so after this one.
    if (touchEnabled_) registerWithTouchDispatcher();
    Node::onEnter();
}

void Layer::onExit() {
    if (touchEnabled_) unregisterWithTouchDispatcher();
    Node::onExit();
}

}  // namespace engine
