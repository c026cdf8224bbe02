#pragma once

#include <atomic>
#include <string>
#include <thread>

#include "engine/2d/Layer.h"
#include "engine/ui/ScrollViewDelegate.h"

namespace engine {
class Menu;
class Node;
class ScrollView;
class Sprite;
}  // namespace engine
class CutomWaitingView;

// The lobby's strip of machine buttons: three to a page in a scroll view the
// arrows turn (the view's own dragging is off), page dots under it, a padlock
// with the unlock level on every machine that cannot be played yet and a
// progress bar while its files arrive. For N machines in "MapList.plist" it
// shows machines 1 to N + 1 and a closing "more to come" button that never
// opens.
//
// The locks and bars follow the download queue's table (DLMRQueue), polled
// every 1.5 s: a button is enabled once its files are complete and the
// player's level reaches the unlock level, and it stays enabled. Machine 1
// ships with the game and is always enabled.
//
// Choosing a machine fetches its fresh probability and layout files on a
// worker thread (DownLoadMapIconAndPro::downLoadProbability) under the
// waiting view, then goes through the loading scene into it. The worker
// shares two process-wide values with the main thread: the chosen level and a
// done flag (release/acquire), polled every 0.1 s. The fetch counts as
// background work (engine::BackgroundWork) from the tap to the worker's end.
//
// Decisions:
// - A button fires only while its centre is inside the scroll window: the
//   buttons of other pages are clipped from view but their menus still hear
//   touches, and a tap on a machine the player cannot see must not enter it.
// - A second tap while a selection's files are being fetched is ignored.
// - The worker is joined when it has finished (or, should the strip go away
//   before, by the destructor), so no thread outlives the strip.
// - An icon that never arrived shows as the engine's placeholder picture:
//   the button is still there and still follows its lock.
class SelectMap : public engine::Layer, public engine::ScrollViewDelegate {
  public:
    ENGINE_CREATE_FUNC(SelectMap)
    bool init() override;
    const char* getClassName() const override { return "SelectMap"; }

    // Builds the strip; `host` is the lobby panel that carries the arrow menu.
    void initInterface(engine::Sprite* host);
    // Locks and progress bars from the download queue's table.
    void refreshDownloadProgress(float dt);
    // Hides (true) or shows the scroll view and the dots, and disables or enables both arrows.
    void hiddenScrollView(bool hidden);

    void methodWithLeftBtn();
    void methodWithRightBtn();
    void methodWithSelectBtn(engine::Ref* sender);
    void waitDownLoadPro(float dt);
    static void* netWorkProcess(void* strip);
    void dotWithScroll(int current, int pages);

    static std::string mapIconName(int n);
    void createBtn(int n);
    void createLastBtn(int n);

    void scrollViewDidScroll(engine::ScrollView*) override {}
    void scrollViewDidZoom(engine::ScrollView*) override {}

    engine::ScrollView* getScrollView() const { return scrollView_; }
    engine::Node* getContainer() const { return container_; }
    int getPageCount() const { return pageCount_; }
    // The current page, from 1.
    int getCurrentPage() const { return currentPage_; }
    static int getSelectedMapLevel() { return selectedMapLevel_.load(std::memory_order_acquire); }

    ~SelectMap() override;

    static constexpr int kMenuTagBase = 12000;
    static constexpr int kBarBackgroundTagBase = 13000;
    static constexpr int kBarTagBase = 14000;
    static constexpr int kLockTagBase = 15000;
    static constexpr int kDotsTag = 11;
    static constexpr int kArrowMenuTag = 3;
    static constexpr int kLeftArrowTag = 1;
    static constexpr int kRightArrowTag = 2;
    static constexpr float kPageWidth = 351;
    static constexpr float kPageHeight = 115;
    static constexpr float kBarWidth = 85;
    static constexpr float kBarHeight = 17;
    static constexpr float kRefreshInterval = 1.5f;
    static constexpr float kPollInterval = 0.1f;
    static constexpr float kTurnSeconds = 0.07f;
    static constexpr int kWaitingViewZOrder = 20;
    static constexpr const char* kRefreshKey = "SelectMap::refreshDownloadProgress";
    static constexpr const char* kPollKey = "SelectMap::waitDownLoadPro";

  private:
    void turnTo(float offset);
    void addPadlock(int mapLevel, const engine::Point& at, const std::string& level);
    void joinWorker();

    engine::Sprite* host_ = nullptr;
    engine::ScrollView* scrollView_ = nullptr;
    engine::Node* container_ = nullptr;
    engine::Menu* arrows_ = nullptr;
    int pageCount_ = 1;
    int currentPage_ = 1;
    CutomWaitingView* waitingView_ = nullptr;
    std::thread worker_;
    bool selecting_ = false;

    static std::atomic<int> selectedMapLevel_;
    static std::atomic<bool> downloadDone_;
};
