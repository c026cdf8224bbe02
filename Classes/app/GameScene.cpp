/*
 * Builds the slot-machine scene and makes its map level reachable from elsewhere through shared_.
 * scene() creates the layer, gives it the level with init(mapLevel) and only then adds it to the
 * scene; PathHandler later asks shareDefault() for that level to choose a machine's files.
 */
#include "app/GameScene.h"

#include "app/MusicManager.h"
#include "app/SceneControl.h"
#include "engine/2d/Scene.h"
#include "engine/base/Log.h"
#include "engine/base/MessageBox.h"
#include "slot/GameInfo.h"

GameScene* GameScene::shared_ = nullptr;

GameScene::GameScene() {
    if (!shared_) shared_ = this;
}

GameScene::~GameScene() {
    // The machine's sounds stay loaded: going back to it soon is common and
    // reloading them is what would cost.
    engine::log("卸载音效");
    engine::log("卸载音乐");
    if (shared_ == this) shared_ = nullptr;
}

engine::Scene* GameScene::scene(int mapLevel) {
    engine::Scene* scene = engine::Scene::create();
    GameScene* layer = GameScene::create();
    if (!scene || !layer) return scene;
    layer->init(mapLevel);
    scene->addChild(layer);
    return scene;
}

GameScene* GameScene::shareDefault() {
    if (!shared_) engine::assertBox("jni/../../Classes/GameScene", "shareDefault", 67);
    return shared_;
}

bool GameScene::init() {
    if (!engine::Layer::init()) return false;
    setKeypadEnabled(true);
    return true;
}

bool GameScene::init(int mapLevel) {
    // The level has to be stored before the two music loads below. They look their files up
    // through PathHandler, which reads the level from the shared layer; loaded earlier, the sounds
    // would resolve for the initial level 1.
    curMapLevel = mapLevel;
    setTouchEnabled(true);
    if (GameInfo* info = GameInfo::create()) {
        addChild(info);
        gameInfo = info;
    }
    MusicManager::loadEffectMusic();
    MusicManager::loadBackMusic();
    return true;
}

void GameScene::keyBackClicked() {
    MusicManager::playEffectMusic("lobby.ogg");
    MusicManager::stopBgMusic();
    if (SceneControl* control = SceneControl::shareScene()) control->goMainScene();
}
