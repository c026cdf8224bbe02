/*
 * Builds the lobby's row of machine buttons and carries a tap through to the loading scene.
 * initInterface lays out the strip from the local list and starts the refresh timer, so it has to
 * run before the strip can show or select anything. Buttons, padlocks and bars have no member
 * pointers; later code finds them in the container by a tag base plus the machine number. A tap
 * runs methodWithSelectBtn, which starts netWorkProcess on the worker; waitDownLoadPro polls on
 * the main thread and changes scene. The worker touches only the static atomics, never the strip's
 * nodes.
 */
#include "content/SelectMap.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/MusicManager.h"
#include "app/PathHandler.h"
#include "app/SceneControl.h"
#include "content/DLMRQueue.h"
#include "content/DownLoadMapIconAndPro.h"
#include "engine/2d/Label.h"
#include "engine/2d/Sprite.h"
#include "engine/actions/MoveTo.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/base/Plist.h"
#include "engine/ui/MenuItemImage.h"
#include "engine/ui/ScrollView.h"
#include "widgets/CustomMenu.h"
#include "widgets/CutomWaitingView.h"
#include "widgets/ScrollMenu.h"

std::atomic<int> SelectMap::selectedMapLevel_{0};
std::atomic<bool> SelectMap::downloadDone_{false};

bool SelectMap::init() {
    if (!engine::Layer::init()) return false;
    // Hears touches after the menus and never claims them.
    setTouchPriority(-1);
    setSwallowsTouches(false);
    setTouchEnabled(true);
    return true;
}

// Destroying a std::thread that is still joinable ends the program, so the join must come first.
// It blocks until a running fetch returns.
SelectMap::~SelectMap() {
    joinWorker();
}

// Can be called at any time from the main thread: a worker that was never started, or was already
// joined, is not joinable and is skipped.
void SelectMap::joinWorker() {
    if (worker_.joinable()) worker_.join();
}

std::string SelectMap::mapIconName(int n) {
    return "MapIcon_" + std::to_string(n) + ".png";
}

void SelectMap::initInterface(engine::Sprite* host) {
    host_ = host;
    waitingView_ = CutomWaitingView::create();
    addChild(waitingView_, kWaitingViewZOrder);
    // Both values are static, so what an earlier strip left in them would otherwise still be here.
    selectedMapLevel_.store(0, std::memory_order_release);
    downloadDone_.store(false, std::memory_order_release);

    auto* left = engine::MenuItemImage::create("main_next-left.png", "main_next-left-on.png",
                                               [this](engine::Ref*) { methodWithLeftBtn(); });
    left->setPosition(35, 161);
    left->setTag(kLeftArrowTag);
    auto* right = engine::MenuItemImage::create("main_next.png", "main_next-on.png",
                                                [this](engine::Ref*) { methodWithRightBtn(); });
    right->setPosition(442, 161);
    right->setTag(kRightArrowTag);
    arrows_ = CustomMenu::create(left, right, nullptr);
    arrows_->setPosition(0, 0);
    if (host_) host_->addChild(arrows_, 0, kArrowMenuTag);

    engine::RefPtr<engine::Dictionary> list =
        engine::Plist::readDictionary(PathHandler::localPath() + "MapList.plist");
    // With no list or no "FolderNames", the count is 0 and the strip still gets two buttons:
    // machine 1 and the closing one.
    engine::Array* names = list ? list->arrayForKey("FolderNames") : nullptr;
    const int machines = names ? static_cast<int>(names->count()) : 0;
    const int buttons = machines + 2;
    // Rounds up to whole pages of three. Four listed machines give 6 buttons and (6 + 2) / 3 = 2
    // pages; five give 7 buttons and 9 / 3 = 3 pages.
    pageCount_ = (buttons + 2) / 3;
    currentPage_ = 1;

    container_ = engine::Node::create();
    container_->setContentSize(engine::Size(pageCount_ * kPageWidth, kPageHeight));
    scrollView_ = engine::ScrollView::create(engine::Size(kPageWidth, kPageHeight), container_);
    scrollView_->setDirection(engine::ScrollView::Direction::Horizontal);
    scrollView_->setTouchEnabled(false);
    scrollView_->setPosition(64, 92);
    scrollView_->setDelegate(this);
    addChild(scrollView_);

    dotWithScroll(1, pageCount_);
    for (int n = 1; n <= machines + 1; ++n) createBtn(n);
    createLastBtn(buttons);

    // Shows locks and bars at once; the timer alone would leave the strip without them for its
    // first interval.
    refreshDownloadProgress(0);
    schedule([this](float dt) { refreshDownloadProgress(dt); }, kRefreshKey, kRefreshInterval);
}

// Machine 1's icon is named without a folder because it ships with the game; the others are read
// from the local download folder. Buttons sit 117 apart, a third of the 351-wide page: n = 1, 2, 3
// land at x = 58, 175, 292, and n = 4 at 409, which is 58 on the second page. Each button has a
// menu of its own, so that it can be enabled and tagged by itself.
void SelectMap::createBtn(int n) {
    const std::string icon = n == 1 ? mapIconName(n) : PathHandler::localPath() + mapIconName(n);
    auto* item = engine::MenuItemImage::create(icon, icon, [this](engine::Ref* sender) { methodWithSelectBtn(sender); });
    item->setPosition(0, 0);
    ScrollMenu* menu = ScrollMenu::create(item, nullptr);
    menu->setPosition(117.0f * n - 59, 63);
    menu->setEnabled(n == 1);
    container_->addChild(menu, 1, kMenuTagBase + n);
}

// Takes the next place in the same grid and the same tag scheme as createBtn, with n one past the
// last machine.
void SelectMap::createLastBtn(int n) {
    auto* item = engine::MenuItemImage::create("main_GS.png", "main_GS.png",
                                               [this](engine::Ref* sender) { methodWithSelectBtn(sender); });
    item->setPosition(0, 0);
    ScrollMenu* menu = ScrollMenu::create(item, nullptr);
    menu->setPosition(117.0f * n - 59, 63);
    menu->setEnabled(false);
    container_->addChild(menu, 1, kMenuTagBase + n);
}

// Replaces the whole row instead of switching two pictures, so the old row has to be removed by
// its tag first. A row built while the scroll view is hidden starts hidden too, which keeps it in
// step with hiddenScrollView.
void SelectMap::dotWithScroll(int current, int pages) {
    removeChildByTag(kDotsTag, true);
    engine::Node* dots = engine::Node::create();
    dots->setContentSize(engine::Size(pages * 10.0f + 20, 10));
    for (int i = 1; i <= pages; ++i) {
        engine::Sprite* dot = engine::Sprite::create(i == current ? "DD1-on.png" : "DD1-off.png");
        dot->setPosition(i * 10.0f, 5);
        dots->addChild(dot);
    }
    dots->setAnchorPoint(engine::Point(0.5f, 0.5f));
    dots->setPosition(244, 65);
    if (scrollView_ && !scrollView_->isVisible()) dots->setVisible(false);
    addChild(dots, 0, kDotsTag);
}

// Expects the offset of a page's left edge. The container moves left to show later pages, hence
// the minus sign. currentPage_ changes at once, before the glide ends, so that quick arrow taps
// count from the page asked for: offset 702 gives 702 / 351 + 1 = page 3.
void SelectMap::turnTo(float offset) {
    scrollView_->setContentOffsetInDuration(engine::Point(-offset, 0), kTurnSeconds);
    currentPage_ = static_cast<int>(offset / kPageWidth) + 1;
    dotWithScroll(currentPage_, pageCount_);
}

void SelectMap::methodWithRightBtn() {
    if (!scrollView_ || scrollView_->isDragging()) return;
    const float width = container_->getContentSize().width;
    const float page = width / pageCount_;
    // The page the player asked for, not where a glide happens to be.
    const float offset = (currentPage_ - 1) * page + page;
    // The last page starts at width - page. With three pages that is 1053 - 351 = 702, so a tap on
    // page 3 asks for 1053 and is ignored.
    if (offset > width - page) return;
    turnTo(offset);
}

void SelectMap::methodWithLeftBtn() {
    if (!scrollView_ || scrollView_->isDragging()) return;
    const float page = container_->getContentSize().width / pageCount_;
    const float offset = (currentPage_ - 1) * page - page;
    // On page 1 the offset would be -351, so the strip stays where it is.
    if (offset < 0) return;
    turnTo(offset);
}

void SelectMap::hiddenScrollView(bool hidden) {
    if (scrollView_) scrollView_->setVisible(!hidden);
    if (engine::Node* dots = getChildByTag(kDotsTag)) dots->setVisible(!hidden);
    if (!arrows_) return;
    // The arrows hang on the host panel, not on this layer, so they stay visible and are only
    // disabled.
    for (int tag : {kLeftArrowTag, kRightArrowTag}) {
        if (auto* arrow = dynamic_cast<engine::MenuItem*>(arrows_->getChildByTag(tag))) arrow->setEnabled(!hidden);
    }
}

// The tag lets the refresh find the lock again and avoid adding a second one. Its z-order of 2
// puts it above the button (1) and below the progress bar (3).
void SelectMap::addPadlock(int mapLevel, const engine::Point& at, const std::string& level) {
    engine::Sprite* lock = engine::Sprite::create("main_GSlock.png");
    lock->setPosition(at);
    const engine::Size size = lock->getContentSize();
    engine::Label* label =
        engine::Label::create(level, "Arial", 17, engine::Size(25, 22), engine::TextAlignment::Center);
    label->setColor(engine::Color3B{255, 255, 255});
    label->setPosition(size.width * 0.7f, size.height * 0.3f);
    lock->addChild(label);
    container_->addChild(lock, 2, kLockTagBase + mapLevel);
}

// Each pass brings the nodes in line with the queue's table and can be repeated freely, as it
// looks a node up before creating it. No path here disables a button, so one that was enabled
// stays so.
void SelectMap::refreshDownloadProgress(float) {
    DLMRQueue* queue = DLMRQueue::shareDefault();
    if (!queue || !container_) return;
    for (const MapResourceProperty& entry : queue->getResourceTable()) {
        const int n = entry.mapLevel;
        auto* menu = dynamic_cast<engine::Menu*>(container_->getChildByTag(kMenuTagBase + n));
        // The table may name a machine that has no button on this strip.
        if (!menu) continue;
        const engine::Point at = menu->getPosition();
        const engine::Size size = menu->getContentSize();
        // A machine with no files to fetch, 0 of 0, counts as complete.
        const bool complete = entry.downloadedCount >= entry.resourceCount;
        if (complete) {
            container_->removeChildByTag(kBarBackgroundTagBase + n, true);
            if (queue->checkMapUnlock(n)) {
                container_->removeChildByTag(kLockTagBase + n, true);
                menu->setEnabled(true);
            } else if (!container_->getChildByTag(kLockTagBase + n)) {
                // All files are here but the player's level is too low: the bar goes and the
                // padlock stays.
                addPadlock(n, at, entry.unlockNeedLevel);
            }
            continue;
        }
        if (!container_->getChildByTag(kLockTagBase + n)) addPadlock(n, at, entry.unlockNeedLevel);
        auto* background = dynamic_cast<engine::Sprite*>(container_->getChildByTag(kBarBackgroundTagBase + n));
        if (!background) {
            background = engine::Sprite::create("downbg.png");
            background->setPosition(at.x, at.y - 0.14f * size.height);
            container_->addChild(background, 3, kBarBackgroundTagBase + n);
        }
        auto* bar = dynamic_cast<engine::Sprite*>(background->getChildByTag(kBarTagBase + n));
        if (!bar) {
            bar = engine::Sprite::create("downbar.png");
            // Anchored at its left edge, the bar grows to the right as its width increases.
            bar->setAnchorPoint(engine::Point(0, 0.5f));
            bar->setPosition(2, background->getContentSize().height * 0.5f);
            background->addChild(bar, 0, kBarTagBase + n);
        }
        // A count the queue reports above the file count still fills the bar only once.
        const int files = std::max(entry.resourceCount, 1);
        const int done = std::max(0, std::min(entry.downloadedCount, entry.resourceCount));
        // Cuts the picture to the finished share: 3 of 10 files give 3 * 85 / 10 = 25.5 units of
        // width. The divisor is kept at 1 or more.
        bar->setTextureRect(engine::Rect(0, 0, done * kBarWidth / files, kBarHeight));
    }
}

void SelectMap::methodWithSelectBtn(engine::Ref* sender) {
    auto* item = dynamic_cast<engine::Node*>(sender);
    engine::Node* menu = item ? item->getParent() : nullptr;
    if (!menu || selecting_) return;
    const engine::Size size = item->getContentSize();
    // hiddenScrollView hides the strip without disabling its menus, so visibility is checked here
    // as well as the position.
    if (!scrollView_ || !scrollView_->isVisibleInTree() ||
        !scrollView_->isInsideView(item->convertToWorldSpace(engine::Point(size.width / 2, size.height / 2))))
        return;
    MusicManager::playEffectMusic("map.ogg");
    // The tag carries the machine number: 12003 means machine 3.
    const int mapLevel = menu->getTag() - kMenuTagBase;
    selecting_ = true;
    // The flag is cleared and the level stored before the thread starts. A flag left set would end
    // the wait at the first poll, and the worker reads the level as soon as it runs.
    downloadDone_.store(false, std::memory_order_release);
    selectedMapLevel_.store(mapLevel, std::memory_order_release);
    // Assigning to a std::thread that is still joinable ends the program.
    joinWorker();
    // Counted from the tap, so whoever waits for the network sees the fetch before its thread runs.
    engine::BackgroundWork::begin();
    worker_ = std::thread([] {
        netWorkProcess(nullptr);
        engine::BackgroundWork::end();
    });
    schedule([this](float dt) { waitDownLoadPro(dt); }, kPollKey, kPollInterval);
    if (!waitingView_) {
        waitingView_ = CutomWaitingView::create();
        addChild(waitingView_, kWaitingViewZOrder);
    }
    waitingView_->addWaitingAction();
}

// Runs on the worker thread and ignores its argument. The flag says only that the call has
// returned, not how the fetch went. The release store makes the worker's earlier writes visible to
// the main thread once it reads the flag as true.
void* SelectMap::netWorkProcess(void*) {
    DownLoadMapIconAndPro::downLoadProbability(selectedMapLevel_.load(std::memory_order_acquire));
    downloadDone_.store(true, std::memory_order_release);
    return nullptr;
}

void SelectMap::waitDownLoadPro(float) {
    if (!downloadDone_.load(std::memory_order_acquire)) return;
    downloadDone_.store(false, std::memory_order_release);
    // The flag is set near the very end of the worker, so this join has little to wait for.
    joinWorker();
    // Stops the lock and bar refresh along with this poll.
    unscheduleAllSelectors();
    if (waitingView_) waitingView_->removeWaitingAction();
    selecting_ = false;
    if (SceneControl* scenes = SceneControl::shareScene())
        scenes->goLoadingScene(selectedMapLevel_.load(std::memory_order_acquire));
}
