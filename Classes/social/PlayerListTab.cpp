/*
 * Runs one list download at a time for a tab. startList() replaces a running downloader and puts
 * up the waiting view; the reply or the failure comes back through the two delegate calls, which
 * take both down again. A reply goes to the strip only if listArrived() agrees, and the subclass
 * hook runs last. Leaving the screen drops the downloader and the view as well.
 */
#include "social/PlayerListTab.h"

#include "content/DownLoadPlayer.h"
#include "engine/base/Array.h"
#include "social/ScrollShow.h"
#include "widgets/CutomWaitingView.h"

PlayerListTab::~PlayerListTab() {
    dropDownloader();
}

void PlayerListTab::startList(const std::string& listType, bool friendMode, int fromNumber, int count) {
    dropDownloader();
    downloader_ = DownLoadPlayer::create();
    downloader_->initDownLoadPlayer(this, friendMode);
    // A start while the view is still up reuses it, so one view covers a chain of downloads.
    if (!waitingView_) {
        waitingView_ = CutomWaitingView::create();
        addChild(waitingView_.get(), kWaitingViewZOrder);
        waitingView_->addWaitingAction();
    }
    downloader_->startDownLoadPlayer(fromNumber, count, listType, "UserListType");
}

void PlayerListTab::calledWhenDownloadPlayerInfoFinished(engine::Array* players, bool friendMode) {
    // Holds the tab alive until the method returns, whatever the hooks let go of.
    engine::RefPtr<PlayerListTab> keep(this);
    engine::RefPtr<DownLoadPlayer> done = downloader_;
    bool show = listArrived(friendMode);
    // listArrived() may have started the next download; only this one is done.
    if (downloader_ == done) {
        stopWaiting();
        dropDownloader();
    }
    if (show && strip_) {
        strip_->RemoveScrollShow();
        strip_->showPlayerArray(players, false);
    }
    if (show) listShown();
}

void PlayerListTab::calledWhenDownloadPlayerInfoFiled() {
    engine::RefPtr<PlayerListTab> keep(this);
    stopWaiting();
    dropDownloader();
    listFailed();
}

void PlayerListTab::onExit() {
    stopWaiting();
    dropDownloader();
    engine::Layer::onExit();
}

void PlayerListTab::stopWaiting() {
    if (!waitingView_) return;
    waitingView_->removeWaitingAction();
    waitingView_->removeFromParentAndCleanup(true);
    waitingView_ = nullptr;
}

void PlayerListTab::dropDownloader() {
    if (downloader_) downloader_->deleteDownLoadObj();
    downloader_ = nullptr;
}
