#pragma once

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "content/MapResourceProperty.h"
#include "engine/2d/Node.h"

// The machine download queue: one record per downloadable machine of
// "MapList.plist", in list order. One process-wide instance, made on first
// use (the application's constructor) and released by the application's
// destructor. It is never part of a scene; its check timer runs anyway.
//
// What is fetched, given the player's level: every unlocked machine, the
// first locked machine after an unlocked one (the next to unlock), and map
// level 2 always. One worker thread at a time walks the table in order and
// fetches each marked machine's files in "ResourceNames" order.
//
// Threads: the main thread builds the table, runs the checks and answers
// checkMapUnlock; the worker writes downloadedCount and needDownload. Every
// access to the table happens under one short lock (never held during a
// transfer); the busy mark and the cursor are atomics. The worker touches no
// node and posts nothing: the lobby polls the table. A worker pass counts as
// background work (engine::BackgroundWork) from its start to its end.
//
// Decisions:
// - A file gets DownLoad::kJobAttempts tries, DownLoad::kRetryPauseMs apart,
//   each of up to DownLoad::kAttempts transfers; a file still missing after
//   that is not counted and is tried again by a later check.
// - No pause between machines: the worker runs in the background already and
//   the player is waiting for the next machine.
// - A server name that would leave its folder ("/", "..", empty) is refused
//   with a log line and never fetched; such a machine stays incomplete.
// - The table is rebuilt only while no worker runs. A rebuild asked for
//   during a pass stops that pass after its current file and happens at the
//   next check, so the main thread never waits for a transfer.
// - Destruction stops a running pass after its current file and waits for it.
class DLMRQueue : public engine::Node {
  public:
    static DLMRQueue* shareDefault();
    static void releaseShare();

    // Rebuilds the table from <writable>/MapResource/MapList.plist; an
    // unreadable list leaves the table empty.
    void initResourceProperty();

    // Checks at once and then every kCheckInterval seconds; a second call
    // re-schedules the same timer.
    void start();
    // The check: starts a worker pass when no pass runs and some machine needs files.
    void timerWithCheckDownload(float dt);
    // Marks each entry's needDownload for the player's level; true when any is marked.
    bool checkNeedDownload();
    // True when `mapLevel` has an entry, its files are complete and the player
    // has reached its unlock level. Map level 1 has no entry: false.
    bool checkMapUnlock(int mapLevel);

    // The worker thread's body; `queue` is the DLMRQueue.
    static void* startDownLoadThread(void* queue);
    // Counts the machine's files on the device, fetching the missing ones.
    void downloadWithMapNumber(MapResourceProperty& entry);

    // A copy of the table, taken under the lock (for the lobby's progress display).
    std::vector<MapResourceProperty> getResourceTable() const;
    int getEntryCount() const;
    // A worker pass is running.
    bool isBusy() const { return busy_.load(); }

    static constexpr float kCheckInterval = 30.0f;
    static constexpr const char* kCheckTimerKey = "DLMRQueue::timerWithCheckDownload";

    DLMRQueue() = default;
    ~DLMRQueue() override;

  private:
    void rebuildTable();
    void runPass();
    void joinWorker();

    mutable std::mutex mutex_;
    std::vector<MapResourceProperty> table_;
    int entryCount_ = 0;
    std::atomic<int> cursor_{0};
    std::atomic<bool> busy_{false};
    std::atomic<bool> stopRequested_{false};
    bool rebuildPending_ = false;
    std::thread worker_;
    static DLMRQueue* shared_;
};
