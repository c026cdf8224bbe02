#include "account/MainScene.h"

#include "account/PlayerData.h"
#include "engine/2d/Scene.h"
#include "engine/2d/Sprite.h"
#include "widgets/CutomWaitingView.h"
#include "widgets/ExitMessage.h"

engine::Scene* MainScene::scene() {
    engine::Scene* scene = engine::Scene::create();
    scene->setTag(kSceneTag);
    if (MainScene* layer = MainScene::create()) scene->addChild(layer, 0, kLayerTag);
    return scene;
}

bool MainScene::init() {
    if (!engine::Layer::init()) return false;
    setKeypadEnabled(true);
    engine::Sprite* background = engine::Sprite::create("main_bg.png");
    background->setPosition(240, 160);
    addChild(background);
    return true;
}

void MainScene::startWait() {
    stopWait();
    waitingView = CutomWaitingView::create();
    addChild(waitingView, kWaitingViewZOrder);
    waitingView->addWaitingAction();
}

void MainScene::stopWait() {
    if (!waitingView) return;
    waitingView->removeWaitingAction();
    waitingView->removeFromParentAndCleanup(true);
    waitingView = nullptr;
}

void MainScene::onEnter() {
    engine::Layer::onEnter();
    if (PlayerData* player = PlayerData::sharePlayerData()) player->addPlayerChangeDelegate(this);
}

void MainScene::onExit() {
    // The profile keeps one plain listener; it must not outlive the lobby.
    PlayerData* player = PlayerData::sharePlayerData();
    if (player && player->getPlayerChangeDelegate() == this) player->removePlayerChangeDelegate();
    engine::Layer::onExit();
}

void MainScene::changeSuccessForPlayerData() {
    stopWait();
}

void MainScene::changeFaildForPlayerData() {
    stopWait();
}

void MainScene::keyBackClicked() {
    ExitMessage::openOver(this, this);
}

void MainScene::backClickByExitMSG() {
    ExitMessage::closeOver(this);
}

void MainScene::exitClickByExitMSG() {
    ExitMessage::closeOverAndQuit(this);
}
