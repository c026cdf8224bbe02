#include "account/LoginScene.h"

#include "engine/2d/Scene.h"
#include "engine/2d/Sprite.h"
#include "engine/director/Director.h"
#include "widgets/ExitMessage.h"

engine::Scene* LoginScene::scene() {
    engine::Scene* scene = engine::Scene::create();
    if (LoginScene* layer = LoginScene::create()) scene->addChild(layer);
    return scene;
}

bool LoginScene::init() {
    if (!engine::Layer::init()) return false;
    setKeypadEnabled(true);
    engine::Size win = engine::Director::getInstance()->getWinSize();
    engine::Sprite* background = engine::Sprite::create("login_BG.png");
    background->setPosition(win.width * 0.5f, win.height * 0.5f);
    addChild(background, 0, kBackgroundTag);
    engine::Sprite* panel = engine::Sprite::create("login_UIBG.png");
    panel->setPosition(win.width * 0.5f, win.height * 0.55f);
    addChild(panel, 0, kPanelTag);
    return true;
}

void LoginScene::keyBackClicked() {
    ExitMessage::openOver(this, this);
}

void LoginScene::backClickByExitMSG() {
    ExitMessage::closeOver(this);
}

void LoginScene::exitClickByExitMSG() {
    ExitMessage::closeOverAndQuit(this);
}
