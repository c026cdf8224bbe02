/*
 * Fetches the resource files of the slot machines in passes, each on its own worker thread,
 * started from a repeating timer. A check marks the machines that need files, the worker walks the
 * table with cursor_, and the counts it leaves decide what the next check marks. busy_ admits one
 * pass at a time and also protects the table's layout, since the worker keeps a pointer into it;
 * mutex_ guards the contents. A stop request ends a pass between files or machines.
 */
#include "content/DLMRQueue.h"

#include <cstdlib>
#include <string>

#include "account/PlayerData.h"
#include "app/PathHandler.h"
#include "content/DownLoad.h"
#include "content/ResourceFileName.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/base/Plist.h"

DLMRQueue* DLMRQueue::shared_ = nullptr;

namespace {

// The signed-in player's level; 1 (a new player's) when there is no profile.
int playerLevel() {
    PlayerData* data = PlayerData::sharePlayerData();
    PlayerInfo* info = data ? data->getPlayerInfo() : nullptr;
    return info ? info->getUserGrade() : 1;
}

// A machine that lists no files counts as complete, as 0 >= 0.
bool isComplete(const MapResourceProperty& entry) {
    return entry.downloadedCount >= entry.resourceCount;
}

}  // namespace

DLMRQueue* DLMRQueue::shareDefault() {
    if (!shared_) {
        shared_ = new DLMRQueue();
        shared_->init();
    }
    return shared_;
}

// The pointer is cleared before the release, so a shareDefault() call during destruction doesn't
// hand out the dying queue.
void DLMRQueue::releaseShare() {
    if (!shared_) return;
    DLMRQueue* queue = shared_;
    shared_ = nullptr;
    queue->release();
}

DLMRQueue::~DLMRQueue() {
    unscheduleAllSelectors();
    // The stop mark has to come before the join, or the join would wait for the whole pass.
    // Destroying a std::thread that is still joinable would end the program.
    stopRequested_ = true;
    joinWorker();
    if (shared_ == this) shared_ = nullptr;
}

void DLMRQueue::joinWorker() {
    if (worker_.joinable()) worker_.join();
}

// A running pass holds a pointer into the table, so the rebuild is put off: the pass is told to
// stop, and the next timer check finds the pending mark.
void DLMRQueue::initResourceProperty() {
    if (busy_.load()) {
        engine::log("DLMRQueue: machine list rebuilt after the running download pass");
        std::lock_guard<std::mutex> lock(mutex_);
        rebuildPending_ = true;
        stopRequested_ = true;
        return;
    }
    rebuildTable();
}

// The new table is put together outside the lock and moved in at the end, so readers see the old
// or the new one, not a half-built mix. Without a list it is empty and no pass starts.
void DLMRQueue::rebuildTable() {
    std::vector<MapResourceProperty> table;
    int count = 0;
    engine::RefPtr<engine::Dictionary> list =
        engine::Plist::readDictionary(PathHandler::localPath() + "MapList.plist");
    if (engine::Array* names = list ? list->arrayForKey("FolderNames") : nullptr) {
        for (engine::Ref* item : *names) {
            std::string key = engine::textOfValue(item);
            MapResourceProperty entry;
            entry.mapLevel = std::atoi(key.c_str());
            if (engine::Dictionary* machine = list->dictionaryForKey(key)) {
                engine::Array* files = machine->arrayForKey("ResourceNames");
                entry.resourceCount = files ? static_cast<int>(files->count()) : 0;
                entry.unlockNeedLevel = machine->textForKey("UnlockNeedLevel");
            }
            table.push_back(entry);
        }
        count = static_cast<int>(names->count());
    }
    std::lock_guard<std::mutex> lock(mutex_);
    table_ = std::move(table);
    entryCount_ = count;
    cursor_ = 0;
    rebuildPending_ = false;
}

void DLMRQueue::start() {
    timerWithCheckDownload(0);
    // Scheduling the same key again replaces the timer rather than adding one.
    schedule([this](float dt) { timerWithCheckDownload(dt); }, kCheckTimerKey, kCheckInterval);
    // The queue is in no scene, so its timers start paused; they must run anyway.
    resumeSchedulerAndActions();
}

void DLMRQueue::timerWithCheckDownload(float) {
    bool expected = false;
    // Claims the pass in one atomic step; while a worker is still running, the timer call ends
    // here.
    if (!busy_.compare_exchange_strong(expected, true)) return;
    // The previous pass has cleared the mark: its thread is ending, if not gone.
    joinWorker();
    bool rebuild;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        rebuild = rebuildPending_;
    }
    // The rebuild comes before the check, which sets its marks in the new table.
    if (rebuild) rebuildTable();
    if (!checkNeedDownload()) {
        // No worker will start, so the claim is given back here; otherwise later timer calls would
        // all turn away.
        busy_ = false;
        return;
    }
    cursor_ = 0;
    // Cleared before the thread starts, or a stop left from the last pass would end this one at
    // once.
    stopRequested_ = false;
    engine::BackgroundWork::begin();
    worker_ = std::thread([this] { startDownLoadThread(this); });
}

// Marks incomplete machines the player has unlocked, plus the first locked one after an unlocked
// one, so its files arrive early. At level 5 with unlock levels 1, 4, 8 and 12 the first three are
// marked and the fourth is not. Machine 2 is marked even while locked.
bool DLMRQueue::checkNeedDownload() {
    const int level = playerLevel();
    std::lock_guard<std::mutex> lock(mutex_);
    bool any = false;
    bool previousUnlocked = false;
    for (MapResourceProperty& entry : table_) {
        int unlockLevel = std::atoi(entry.unlockNeedLevel.c_str());
        bool incomplete = entry.downloadedCount < entry.resourceCount;
        if (level >= unlockLevel) {
            entry.needDownload = incomplete;
            previousUnlocked = true;
        } else {
            entry.needDownload = (previousUnlocked || entry.mapLevel == 2) && incomplete;
            previousUnlocked = false;
        }
        any = any || entry.needDownload;
    }
    return any;
}

// Needs both the level and a full set of files; a number not in the table gives false.
bool DLMRQueue::checkMapUnlock(int mapLevel) {
    const int level = playerLevel();
    std::lock_guard<std::mutex> lock(mutex_);
    for (const MapResourceProperty& entry : table_) {
        if (entry.mapLevel != mapLevel) continue;
        return isComplete(entry) && level >= std::atoi(entry.unlockNeedLevel.c_str());
    }
    return false;
}

void* DLMRQueue::startDownLoadThread(void* queue) {
    static_cast<DLMRQueue*>(queue)->runPass();
    return nullptr;
}

void DLMRQueue::runPass() {
    while (!stopRequested_.load()) {
        MapResourceProperty* entry = nullptr;
        bool need = false;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            int at = cursor_.load();
            if (at >= entryCount_ || at >= static_cast<int>(table_.size())) break;
            // The table is not rebuilt while this pass runs, so the entry stays put.
            entry = &table_[static_cast<size_t>(at)];
            need = entry->needDownload;
        }
        // The lock is not held during the download, so other threads can read the table meanwhile.
        if (need) downloadWithMapNumber(*entry);
        {
            // Cleared even if files failed; the count then stays short and the next check marks
            // the machine again.
            std::lock_guard<std::mutex> lock(mutex_);
            entry->needDownload = false;
        }
        cursor_.fetch_add(1);
    }
    // Comes after the last use of the table, because from here the timer may rebuild it. The
    // timer's join still waits for the call below.
    busy_ = false;
    engine::BackgroundWork::end();
}

void DLMRQueue::downloadWithMapNumber(MapResourceProperty& entry) {
    int mapLevel;
    int resourceCount;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        mapLevel = entry.mapLevel;
        resourceCount = entry.resourceCount;
        // The loop goes through all names again, so counting restarts at zero instead of adding to
        // an earlier pass.
        entry.downloadedCount = 0;
    }
    engine::RefPtr<engine::Dictionary> list =
        engine::Plist::readDictionary(PathHandler::localPath() + "MapList.plist");
    engine::Dictionary* machine = list ? list->dictionaryForKey(std::to_string(mapLevel)) : nullptr;
    if (!machine) {
        engine::logWarning("DLMRQueue: machine %d is not in MapList.plist", mapLevel);
        return;
    }
    std::string folderName = machine->textForKey("FolderName");
    if (!ResourceFileName::isSafe(folderName, "FolderName")) return;
    const std::string folder = PathHandler::localPath() + folderName + "/";
    const std::string folderUrl = PathHandler::urlWithMapNumber(mapLevel);

    engine::Array* names = machine->arrayForKey("ResourceNames");
    if (!names) return;
    for (engine::Ref* item : *names) {
        if (stopRequested_.load()) return;
        std::string name = engine::textOfValue(item);
        // A refused name is skipped without being counted: with 3 names and one refused the count
        // stops at 2, and the machine stays incomplete.
        if (!ResourceFileName::isSafe(name, "ResourceNames entry")) continue;
        DownLoadProperty job;
        job.localPath = folder + name;
        job.url = folderUrl + "/" + name;
        job.overwrite = false;
        if (DownLoad::startDownLoadRetrying(&job, &stopRequested_) == 0) {
            engine::logWarning("DLMRQueue: %s not fetched", job.url.c_str());
            continue;
        }
        std::lock_guard<std::mutex> lock(mutex_);
        // The list on disk may name more files than when the table was built.
        if (entry.downloadedCount < resourceCount) ++entry.downloadedCount;
    }
}

// Returns a copy, so the caller can read it without the lock while a pass goes on.
std::vector<MapResourceProperty> DLMRQueue::getResourceTable() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return table_;
}

int DLMRQueue::getEntryCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return entryCount_;
}
