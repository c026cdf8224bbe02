#pragma once

#include "engine/base/RefPtr.h"
#include "engine/platform/Application.h"

class DownLoadResourceUrl;
class PlayerData;
class SceneControl;

// The game's application object. It lives for the whole process and keeps
// the player profile, the scene switcher and the URL table loader, and makes
// the download queue and the device identity exist; all are released only
// when it is destroyed. libcurl is initialised here, before any download.
//
// Settings it relies on: "ServerBaseURL" (the game server, written by the
// program from --server-url) and "NetWork Fail" (true exactly when the last
// fetch of the URL table failed; a return to the foreground then retries).
class AppDelegate : public engine::Application {
  public:
    AppDelegate();
    ~AppDelegate() override;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

  private:
    bool curlReady_ = false;
    engine::RefPtr<PlayerData> playerData_;
    engine::RefPtr<SceneControl> sceneControl_;
    engine::RefPtr<DownLoadResourceUrl> urlTable_;
};
