/*
 * Provides the surroundings for tests of the download queue: a list of Machine values is turned
 * into a machine list and the files behind it, both offered by a scripted server. serve() has to
 * come before requests(), because server_ is null until then. It stores the server address, starts
 * the URL table and builds the queue's table, in that order. A test then runs passes with
 * checkAndWait() and reads the outcome from needFlags(), counts() and the files on disk.
 */
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "account/PlayerData.h"
#include "app/PathHandler.h"
#include "content/DLMRQueue.h"
#include "content/DownLoad.h"
#include "content/DownLoadResourceUrl.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/base/RefPtr.h"
#include "engine/base/UserDefault.h"
#include "support/Harness.h"
#include "support/ScriptedServer.h"
#include "support/Patience.h"

namespace contenttest {

// One machine of a served machine list.
struct Machine {
    // Serves as the key in the list, as the text in FolderNames and as the number in the default
    // folder and icon names.
    int level;
    std::vector<std::string> files;
    // Kept as text and written into the list unchanged, so a test can also send something that is
    // not a number.
    std::string unlock;
    std::string folder;  // "" means "MapResource_" + level
    std::string icon;    // "" means "MapIcon_" + level + ".png"
};

// Writes the levels twice: first as the FolderNames array, which gives the order, then as one
// dictionary per level. Values are not escaped, so a "<" or "&" in a name would break the XML.
inline std::string mapListXml(const std::vector<Machine>& machines) {
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist "
        "version=\"1.0\"><dict><key>FolderNames</key><array>";
    for (const Machine& m : machines) xml += "<string>" + std::to_string(m.level) + "</string>";
    xml += "</array>";
    for (const Machine& m : machines) {
        xml += "<key>" + std::to_string(m.level) + "</key><dict><key>FolderName</key><string>" +
               (m.folder.empty() ? "MapResource_" + std::to_string(m.level) : m.folder) +
               "</string><key>ResourceNames</key><array>";
        for (const std::string& f : m.files) xml += "<string>" + f + "</string>";
        xml += "</array><key>UnlockNeedLevel</key><string>" + m.unlock +
               "</string><key>IconName</key><string>" +
               (m.icon.empty() ? "MapIcon_" + std::to_string(m.level) + ".png" : m.icon) + "</string></dict>";
    }
    return xml + "</dict></plist>\n";
}

// A missing file gives "", just like an empty one. Tests that care about the difference have to
// check for existence.
inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void writeFile(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // The stream is a temporary and closes at the end of the statement, so the text is on disk
    // when the function returns.
    std::ofstream(path, std::ios::binary) << text;
}

// Holds a served file's reply until opened, to keep a worker pass running.
class Gate {
  public:
    void wait() {
        std::unique_lock<std::mutex> lock(mutex_);
        // The condition is checked before sleeping and after each wake-up, so a gate opened
        // earlier lets the caller straight through and a spurious wake-up does not.
        changed_.wait(lock, [this] { return open_; });
    }
    void open() {
        std::lock_guard<std::mutex> lock(mutex_);
        // There is no way to close the gate again, so later replies pass without waiting.
        open_ = true;
        changed_.notify_all();
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
};

// A signed-in player, the URL table and machine list fetched from a scripted
// server at /kestrel/... and /maps/..., and a fresh download queue.
class QueueFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        player_ = PlayerData::create();
        table_ = engine::RefPtr<DownLoadResourceUrl>::adopt(new DownLoadResourceUrl());
        // The code under test finds the table through shareDefault(), so the one created here has
        // to be the shared one. Otherwise serve() would fill a table that the queue never looks
        // at.
        ASSERT_EQ(DownLoadResourceUrl::shareDefault(), table_.get());
    }
    void TearDown() override {
        // The order matters. A reply still held at the gate would keep its worker from finishing,
        // so the gate opens first. The server stops last, after background requests that may still
        // need it have ended.
        gate_.open();
        DLMRQueue::releaseShare();
        // The URL table's start() leaves the server-configuration requests behind.
        testsupport::pumpUntil([] { return engine::BackgroundWork::inFlight() == 0; });
        // Null when the test never called serve().
        if (server_) server_->stop();
    }

    void setLevel(int level) {
        ASSERT_TRUE(player_->setPlayerInfoPropertyWithJsonArray(
            "{\"userinfo\":{\"user_grade\":" + std::to_string(level) + "}}"));
    }

    // The text names both the file and the machine, such as "file a.png of machine 2", so a file
    // stored in the wrong folder is noticed by its content.
    static std::string body(int level, const std::string& name) {
        return "file " + name + " of machine " + std::to_string(level);
    }

    // Serves the list and every listed file, fetches the table and the list, builds the queue's table.
    void serve(const std::vector<Machine>& machines) {
        server_ = std::make_unique<testsupport::ScriptedServer>();
        const std::string base = server_->url();
        server_->on("/kestrel/SlotMachine/UrlWithResourceForAndroid.plist",
                    testsupport::ScriptedServer::reply(
                        200,
                        "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
                        "<key>download_resource_url</key><string>" +
                            base +
                            "/icons/</string>"
                            "<key>url_mapfolder_nosuffix</key><string>" +
                            base +
                            "/maps/MapResource_</string>"
                            "<key>url_maplist</key><string>" +
                            base +
                            "/maps/MapList.plist</string>"
                            "<key>url_probability_list</key><string>" +
                            base +
                            "/maps/Probability.plist</string>"
                            "<key>url_wheel_probability_list</key><string>" +
                            base + "/maps/WheelProbability.plist</string></dict></plist>",
                        "application/xml"));
        server_->on("/maps/MapList.plist",
                    testsupport::ScriptedServer::reply(200, mapListXml(machines), "application/xml"));
        // Files are registered under the default folder name for the level, even if the machine
        // has a folder of its own in the list.
        for (const Machine& m : machines) {
            for (const std::string& f : m.files) {
                server_->on(filePath(m.level, f),
                            testsupport::ScriptedServer::reply(200, body(m.level, f), "text/plain"));
            }
        }
        // Has to be set before start(), which needs it to find the URL table.
        // initResourceProperty() comes last, as it works from the machine list that start()
        // fetched.
        engine::UserDefault::shared().setStringForKey("ServerBaseURL", base);
        ASSERT_TRUE(table_->start());
        queue()->initResourceProperty();
    }

    static std::string filePath(int level, const std::string& name) {
        return "/maps/MapResource_" + std::to_string(level) + "/" + name;
    }
    static std::string localFile(int level, const std::string& name) {
        return PathHandler::localPath() + "MapResource_" + std::to_string(level) + "/" + name;
    }

    // Requests whose path starts with `prefix`.
    size_t requests(const std::string& prefix) const {
        size_t n = 0;
        // The comparison gives true or false, which adds 1 or 0. "/icons/" therefore counts
        // "/icons/MapIcon_2.png", and a full path counts that file.
        for (const auto& seen : server_->seen()) n += seen.path.compare(0, prefix.size(), prefix) == 0;
        return n;
    }

    static DLMRQueue* queue() { return DLMRQueue::shareDefault(); }

    // Waits (real time) for the running worker pass to end.
    static bool waitIdle(std::chrono::milliseconds limit = testsupport::kPatience) {
        auto deadline = std::chrono::steady_clock::now() + limit;
        // Polls every 2 ms and returns true at once if no pass is running. On reaching the limit
        // it gives false, so a stuck worker fails the test instead of hanging it.
        while (queue()->isBusy()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    // Runs a check and waits for the pass it may start.
    static void checkAndWait() {
        // Relies on the queue being busy by the time this call returns. If no pass was needed, the
        // wait ends immediately.
        queue()->timerWithCheckDownload(0);
        ASSERT_TRUE(waitIdle());
    }

    // One flag per machine, in the order of the queue's table, so a test can compare the whole
    // state in a single check.
    static std::vector<bool> needFlags() {
        std::vector<bool> flags;
        for (const MapResourceProperty& e : queue()->getResourceTable()) flags.push_back(e.needDownload);
        return flags;
    }
    static std::vector<int> counts() {
        std::vector<int> n;
        for (const MapResourceProperty& e : queue()->getResourceTable()) n.push_back(e.downloadedCount);
        return n;
    }

    // Members are destroyed in reverse order, so the server goes first, while the gate its replies
    // may wait on still exists, and the harness goes last.
    harness::Harness h_;
    Gate gate_;
    engine::RefPtr<PlayerData> player_;
    engine::RefPtr<DownLoadResourceUrl> table_;
    std::unique_ptr<testsupport::ScriptedServer> server_;
};

}  // namespace contenttest
