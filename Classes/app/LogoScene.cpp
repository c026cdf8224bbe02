/*
 * Plays the logo's entry, fetches the server URL table and moves on to the login scene. The steps
 * are chained by callbacks at the end of each animation: init starts enterAnim, which leads to
 * waitDownload, which on success leads to endLogoScene. Back-key handling runs beside this chain
 * and opens an exit box that answers through the delegate methods.
 */
#include "app/LogoScene.h"

#include "account/PlayerData.h"
#include "app/SceneControl.h"
#include "content/DLMRQueue.h"
#include "content/DownLoadResourceUrl.h"
#include "engine/2d/Scene.h"
#include "engine/2d/Sprite.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/base/UserDefault.h"
#include "engine/director/Director.h"
#include "widgets/ExitMessage.h"

engine::Scene* LogoScene::scene() {
    engine::Scene* scene = engine::Scene::create();
    if (LogoScene* layer = LogoScene::create()) scene->addChild(layer);
    return scene;
}

bool LogoScene::init() {
    if (!engine::Layer::init()) return false;
    if (PlayerData* player = PlayerData::sharePlayerData()) player->getPlayerInfo()->setLoggedOut(false);
    setKeypadEnabled(true);
    winSize = engine::Director::getInstance()->getWinSize();

    engine::Sprite* background = engine::Sprite::create("logo_bg.png");
    background->setPosition(winSize.width * 0.5f, winSize.height * 0.5f);
    addChild(background, 0, kBackgroundTag);

    logoAnim = engine::Sprite::create("logo_anim.png");
    // The entry and the exit each move the logo down by 1/40 of the height, so it starts above its
    // resting place. With a height of 640 it goes from 384 to 368 on entry and to 352 on exit.
    logoAnim->setPosition(winSize.width * 0.5f, winSize.height * 0.6f);
    addChild(logoAnim, 0, kLogoTag);

    enterAnim();
    return true;
}

void LogoScene::enterAnim() {
    logoAnim->setOpacity(0);
    // Move and fade run together, and the callback waits for both. The blocking download thus
    // starts with the logo fully visible instead of freezing it halfway through the fade.
    logoAnim->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::MoveBy::create(0.8f, engine::Point(0, -winSize.height / 40.0f)),
                              engine::FadeTo::create(0.8f, 255), nullptr),
        engine::CallFunc::create([this] { waitDownload(); }), nullptr));
}

void LogoScene::waitDownload() {
    DownLoadResourceUrl* table = DownLoadResourceUrl::shareDefault();
    bool fetched = table && table->start();
    engine::UserDefault& settings = engine::UserDefault::shared();
    // Written on success as well, so that a true left by an earlier failed attempt is cleared. The
    // flush comes before the early return so that both outcomes are saved.
    settings.setBoolForKey("NetWork Fail", !fetched);
    settings.flush();
    if (!fetched) return;
    DLMRQueue::shareDefault()->initResourceProperty();
    logoAnim->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::MoveBy::create(0.8f, engine::Point(0, -winSize.height / 40.0f)),
                              engine::FadeTo::create(0.8f, 0), nullptr),
        engine::CallFunc::create([this] { endLogoScene(); }), nullptr));
}

void LogoScene::endLogoScene() {
    if (SceneControl* control = SceneControl::shareScene()) control->goLoginScene();
}

void LogoScene::keyBackClicked() {
    // The layer is passed twice because it fills both roles: the one the box opens over and the
    // delegate that receives the answer.
    ExitMessage::openOver(this, this);
}

void LogoScene::backClickByExitMSG() {
    ExitMessage::closeOver(this);
}

void LogoScene::exitClickByExitMSG() {
    ExitMessage::closeOverAndQuit(this);
}
