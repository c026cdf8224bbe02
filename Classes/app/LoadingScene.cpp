/*
 * Shows a spinner over a background for a fixed time and then asks SceneControl for the game
 * scene. init(level) stores the level, starts a one-shot timer and builds the picture; the timer
 * calls loadTargetScene, which passes the stored level on.
 */
#include "app/LoadingScene.h"

#include "app/SceneControl.h"
#include "engine/2d/Animation.h"
#include "engine/2d/Scene.h"
#include "engine/2d/Sprite.h"
#include "engine/actions/Animate.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/Sequence.h"
#include "engine/director/Director.h"

engine::Scene* LoadingScene::scene(int mapLevel) {
    engine::Scene* scene = engine::Scene::create();
    LoadingScene* layer = LoadingScene::create();
    if (layer && layer->init(mapLevel)) scene->addChild(layer);
    return scene;
}

bool LoadingScene::init(int level) {
    mapLevel = level;
    scheduleOnce([this](float) { loadTargetScene(); }, "loadTargetScene", kShowSeconds);
    waitRunAnimation();
    return true;
}

void LoadingScene::loadTargetScene() {
    // The name matches the one given to scheduleOnce. This method is public, so a direct call
    // before the time is up also cancels the pending timer and the scene is not changed twice.
    unschedule("loadTargetScene");
    if (SceneControl* control = SceneControl::shareScene()) control->goGameScene(mapLevel);
}

engine::Animate* LoadingScene::spriteAnim(const std::string& prefix, int count, float delay) {
    engine::Animation* animation = engine::Animation::create();
    for (int i = 0; i < count; ++i)
        animation->addSpriteFrameWithFileName(prefix + std::to_string(i) + ".png");
    animation->setDelayPerUnit(delay);
    return engine::Animate::create(animation);
}

void LoadingScene::waitRunAnimation() {
    engine::Size win = engine::Director::getInstance()->getWinSize();
    engine::Sprite* spinner = engine::Sprite::create("loading12.png");
    spinner->setPosition(win.width * 0.49f, win.height * 0.54f);
    addChild(spinner, 1);

    // One round lasts 13 * 0.05 = 0.65 s, a 3 s pause and 17 * 0.05 = 0.85 s, together 4.5 s. The
    // 6 s display therefore ends during the pause of the second round.
    spinner->runAction(engine::RepeatForever::create(
        engine::Sequence::create(spriteAnim("loading", 13, 0.05f), engine::DelayTime::create(3.0f),
                                 spriteAnim("loading_after", 17, 0.05f), nullptr)));

    engine::Sprite* background = engine::Sprite::create("loadingBG.png");
    background->setPosition(win.width * 0.5f, win.height * 0.5f);
    // Order 0 keeps the background behind the spinner, which has order 1 although it was added
    // first.
    addChild(background, 0);
}
