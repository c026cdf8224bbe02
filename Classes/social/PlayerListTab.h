#pragma once

#include <string>

#include "content/DownLoadPlayerDelegate.h"
#include "engine/2d/Layer.h"
#include "engine/base/RefPtr.h"
#include "content/DownLoadPlayer.h"
#include "widgets/CutomWaitingView.h"

class ScrollShow;

// What the three tab layers of the hub (Friends, Ranking, Players) share: one
// list download at a time behind a waiting view at depth 20, the shown reply
// put into the avatar strip, the downloader released once its reply is
// handled. A failed download only takes the waiting view down, so the strip
// keeps what it showed.
//
// A tab that leaves the screen forgets its download: a late reply would
// otherwise fill the strip under another tab.
class PlayerListTab : public engine::Layer, public DownLoadPlayerDelegate {
  public:
    ~PlayerListTab() override;
    // Entries fromNumber .. fromNumber + count - 1 of the tab's list.
    virtual void refreshOtherPlayer(int fromNumber, int count) = 0;

    void calledWhenDownloadPlayerInfoFinished(engine::Array* players, bool friendMode) override;
    void calledWhenDownloadPlayerInfoFiled() override;
    void onExit() override;

    bool isDownloading() const { return downloader_ != nullptr; }

    static constexpr int kWaitingViewZOrder = 20;

  protected:
    void setStrip(ScrollShow* strip) { strip_ = strip; }
    // Starts one download of `listType` ("FriendsUser", "ActiveUser", "LeaderboardUser").
    void startList(const std::string& listType, bool friendMode, int fromNumber, int count);
    // A reply arrived; true when the strip should show it (the default).
    virtual bool listArrived(bool friendMode) {
        (void)friendMode;
        return true;
    }
    // The strip shows a reply / a download failed.
    virtual void listShown() {}
    virtual void listFailed() {}

  private:
    void stopWaiting();
    void dropDownloader();

    ScrollShow* strip_ = nullptr;
    engine::RefPtr<DownLoadPlayer> downloader_;
    engine::RefPtr<CutomWaitingView> waitingView_;
};
