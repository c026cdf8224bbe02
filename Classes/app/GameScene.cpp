#include "app/GameScene.h"

#include "engine/base/Log.h"
#include "engine/base/MessageBox.h"

GameScene* GameScene::shared_ = nullptr;

GameScene::GameScene() {
    if (!shared_) shared_ = this;
}

GameScene::~GameScene() {
    engine::log("卸载音效");
    engine::log("卸载音乐");
    if (shared_ == this) shared_ = nullptr;
}

GameScene* GameScene::shareDefault() {
    if (!shared_) engine::assertBox("jni/../../Classes/GameScene", "shareDefault", 67);
    return shared_;
}

bool GameScene::init() {
    return true;
}

bool GameScene::init(int mapLevel) {
    curMapLevel = mapLevel;
    return true;
}
