/*
 * Moves the game between its screens: each go function builds its target scene and passes it to
 * show(), which runs it as the first scene or swaps it for the running one. Only the way to login
 * stops the background music here.
 */
#include "app/SceneControl.h"

#include "account/LoginScene.h"
#include "account/MainScene.h"
#include "app/GameScene.h"
#include "app/LoadingScene.h"
#include "app/MusicManager.h"
#include "engine/2d/Scene.h"
#include "engine/2d/TextureCache.h"
#include "engine/base/MessageBox.h"
#include "engine/director/Director.h"

SceneControl* SceneControl::shared_ = nullptr;

SceneControl::SceneControl() {
    if (!shared_) shared_ = this;
}

SceneControl::~SceneControl() {
    if (shared_ == this) shared_ = nullptr;
}

bool SceneControl::init() {
    return engine::Layer::init();
}

SceneControl* SceneControl::shareScene() {
    if (!shared_) engine::assertBox("jni/../../Classes/SceneControl", "shareScene", 38);
    return shared_;
}

// The children must go before the texture cache is cleared: while they still hold their textures,
// the cache counts them as used and keeps them.
void SceneControl::customReplaceScene(engine::Scene* scene) {
    engine::Director* director = engine::Director::getInstance();
    if (engine::Scene* running = director->getRunningScene()) running->removeAllChildrenWithCleanup(true);
    engine::TextureCache::getInstance()->removeUnusedTextures();
    director->replaceScene(scene);
}

void SceneControl::show(engine::Scene* scene) {
    // Without a scene to show, the current screen stays untouched.
    if (!scene) return;
    engine::Director* director = engine::Director::getInstance();
    if (director->getRunningScene()) {
        customReplaceScene(scene);
    } else {
        director->runWithScene(scene);
    }
}

void SceneControl::goLoginScene() {
    MusicManager::stopBgMusic();
    show(LoginScene::scene());
}

void SceneControl::goMainScene() {
    show(MainScene::scene());
}

void SceneControl::goLoadingScene(int mapLevel) {
    show(LoadingScene::scene(mapLevel));
}

void SceneControl::goGameScene(int mapLevel) {
    show(GameScene::scene(mapLevel));
}
