/*
 * Builds the shared services at start, launches the logo scene and reacts to the application
 * entering and leaving the background. The constructor runs libcurl's global start-up before it
 * creates anything that may download, and the destructor ends the workers before the things they
 * use. Going to the background pauses the director and the music. Returning resumes the director,
 * retries the URL table fetch if a failure is recorded, then resumes the music and refreshes the
 * lobby.
 */
#include "app/AppDelegate.h"

#include <curl/curl.h>

#include "account/LoginScene.h"
#include "account/MainScene.h"
#include "account/PlayerData.h"
#include "app/DeviceInfo.h"
#include "app/FileOperation.h"
#include "app/LogoScene.h"
#include "app/MusicManager.h"
#include "app/SceneControl.h"
#include "content/DLMRQueue.h"
#include "content/DownLoadResourceUrl.h"
#include "engine/2d/Scene.h"
#include "engine/base/Log.h"
#include "engine/base/MessageBox.h"
#include "engine/base/UserDefault.h"
#include "engine/director/Director.h"
#include "engine/network/HttpClient.h"

namespace {
constexpr int kLobbySceneTag = 123;
constexpr int kLobbyLayerTag = 124;

// Finds the lobby by scene tag, then by layer tag, and gives null for another scene, a missing
// layer or a layer of another type, so callers must test the result.
MainScene* runningLobby() {
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    if (!running || running->getTag() != kLobbySceneTag) return nullptr;
    return dynamic_cast<MainScene*>(running->getChildByTag(kLobbyLayerTag));
}
}  // namespace

AppDelegate::AppDelegate() {
    curlReady_ = curl_global_init(CURL_GLOBAL_ALL) == CURLE_OK;
    if (!curlReady_) engine::assertBox(__FILE__, "AppDelegate", 35);
    playerData_ = engine::RefPtr<PlayerData>::adopt(new PlayerData());
    playerData_->init();
    sceneControl_ = engine::RefPtr<SceneControl>::adopt(new SceneControl());
    sceneControl_->init();
    urlTable_ = engine::RefPtr<DownLoadResourceUrl>::adopt(new DownLoadResourceUrl());
    DLMRQueue::shareDefault();
    DeviceInfo::shareDefault();
}

AppDelegate::~AppDelegate() {
    // The login scene's icon and wheel worker may still be fetching.
    LoginScene::joinWorker();
    playerData_.reset();
    sceneControl_.reset();
    urlTable_.reset();
    DLMRQueue::releaseShare();
    DeviceInfo::releaseShare();
    // The client's worker holds curl handles; they must go before libcurl's global state.
    engine::HttpClient::destroyInstance();
    // Paired with a successful global start-up only; after a failed one there is nothing to undo.
    if (curlReady_) curl_global_cleanup();
}

bool AppDelegate::applicationDidFinishLaunching() {
    engine::Director* director = engine::Director::getInstance();
    director->setDesignResolutionSize(480, 320, engine::ResolutionPolicy::ShowAll);
    director->setContentScaleFactor(2.0f);
    director->setAnimationInterval(1.0 / 60.0);
    director->runWithScene(LogoScene::scene());
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    engine::Director::getInstance()->pause();
    if (MainScene* lobby = runningLobby()) {
        FileOperation::bounsNationfaction(static_cast<int>(lobby->getBonusRemainTime()));
    }
    MusicManager::pauseBgMusic();
}

void AppDelegate::applicationWillEnterForeground() {
    engine::log("applicationWillEnterForeground");
    engine::Director* director = engine::Director::getInstance();
    director->resume();

    engine::UserDefault& settings = engine::UserDefault::shared();
    if (settings.getBoolForKey("NetWork Fail", false)) {
        DownLoadResourceUrl* table = DownLoadResourceUrl::shareDefault();
        // A missing table counts as a failed fetch. The flag then stays true, so the next return
        // to the foreground tries again.
        if (!table || !table->start()) {
            settings.setBoolForKey("NetWork Fail", true);
            settings.flush();
            return;
        }
        settings.setBoolForKey("NetWork Fail", false);
        settings.flush();
        DLMRQueue::shareDefault()->initResourceProperty();
        director->replaceScene(LogoScene::scene());
    }

    MusicManager::resumeBgMusic();
    MainScene* lobby = runningLobby();
    // With the shop layer open no refresh is requested; otherwise the wait starts before the
    // request goes out.
    if (lobby && playerData_ && !playerData_->getIsShopLayer()) {
        lobby->startWait();
        playerData_->commitUpdateRequest();
    }
}
