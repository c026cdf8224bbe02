#include "widgets/CutomWaitingView.h"

#include "engine/2d/Animation.h"
#include "engine/2d/LayerColor.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/TextureCache.h"
#include "engine/actions/Animate.h"
#include "engine/actions/RepeatForever.h"
#include "engine/director/Director.h"

bool CutomWaitingView::init() {
    if (!engine::Layer::init()) return false;
    engine::TextureCache::getInstance()->addImage("load01.png");
    return true;
}

void CutomWaitingView::addWaitingAction() {
    winSize = engine::Director::getInstance()->getWinSize();
    if (spinner) removeWaitingAction();

    engine::LayerColor* dim = engine::LayerColor::create(engine::Color4B{0, 0, 0, 150}, 480, 320);
    dim->setPosition(0, 0);
    addChild(dim, 0);
    setTag(kViewTag);

    spinner = engine::Sprite::create("load01.png");
    spinner->setPosition(240, 160);
    addChild(spinner, 1);
    engine::Animation* frames = engine::Animation::create();
    for (int i = 1; i <= 5; ++i) frames->addSpriteFrameWithFileName("load0" + std::to_string(i) + ".png");
    frames->setDelayPerUnit(0.1f);
    spinnerAction = spinner->runAction(engine::RepeatForever::create(engine::Animate::create(frames)));

    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
}

void CutomWaitingView::removeWaitingAction() {
    // The view's owner may have cleaned it up already (a panel emptied with
    // clean-up while its request was out), which ended and freed the
    // spinner's action: stop whatever still runs, not the remembered one.
    if (spinner) spinner->stopAllActions();
    spinnerAction = nullptr;
    spinner = nullptr;
    unregisterWithTouchDispatcher();
    removeAllChildrenWithCleanup(true);
    setTouchEnabled(false);
}

bool CutomWaitingView::onTouchBegan(engine::Touch* /*touch*/) {
    return true;
}
