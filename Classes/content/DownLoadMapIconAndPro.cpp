/*
 * Turns addresses from the shared URL table and names from MapList.plist into download jobs that
 * run one after another on the calling thread. Each call hands its files to fetch(), which logs a
 * failure and returns nothing, so callers cannot tell whether a file arrived. The icon and machine
 * calls read MapList.plist from disk and quietly fetch nothing while it cannot be read.
 */
#include "content/DownLoadMapIconAndPro.h"

#include <string>

#include "app/PathHandler.h"
#include "content/DownLoad.h"
#include "content/DownLoadResourceUrl.h"
#include "content/ResourceFileName.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/base/Plist.h"

namespace {

// The destructor pairs begin() with end() on the early returns below too; a copy would call end()
// twice for one begin().
struct BackgroundPass {
    BackgroundPass() { engine::BackgroundWork::begin(); }
    ~BackgroundPass() { engine::BackgroundWork::end(); }
    BackgroundPass(const BackgroundPass&) = delete;
    BackgroundPass& operator=(const BackgroundPass&) = delete;
};

// A cancel set beforehand returns silently; one that stops the repeats after a failed try still
// gives 0 and is logged as a failure.
void fetch(const std::string& url, const std::string& localPath, bool overwrite,
           const std::atomic<bool>* cancel = nullptr) {
    if (cancel && cancel->load()) return;
    DownLoadProperty job;
    job.localPath = localPath;
    job.url = url;
    job.overwrite = overwrite;
    if (DownLoad::startDownLoadRetrying(&job, cancel) == 0) engine::logWarning("download of %s failed", url.c_str());
}

engine::RefPtr<engine::Dictionary> mapList() {
    return engine::Plist::readDictionary(PathHandler::localPath() + "MapList.plist");
}

// Null, after the "Assert error" box, when the application made no table.
DownLoadResourceUrl* urlTable() {
    return DownLoadResourceUrl::shareDefault();
}

}  // namespace

void DownLoadMapIconAndPro::downLoadMapIcon(const std::atomic<bool>* cancel) {
    BackgroundPass pass;
    engine::RefPtr<engine::Dictionary> list = mapList();
    engine::Array* names = list ? list->arrayForKey("FolderNames") : nullptr;
    DownLoadResourceUrl* table = urlTable();
    if (!names || !table) return;
    const std::string prefix = table->getDownloadResourceUrl();
    for (engine::Ref* item : *names) {
        engine::Dictionary* machine = list->dictionaryForKey(engine::textOfValue(item));
        if (!machine) continue;
        std::string icon = machine->textForKey("IconName");
        if (!ResourceFileName::isSafe(icon, "IconName")) continue;
        // Prefix and name are joined as they are, so a slash between them must come with the
        // prefix.
        fetch(prefix + icon, PathHandler::localPath() + icon, false, cancel);
    }
}

void DownLoadMapIconAndPro::downLoadWheel(const std::atomic<bool>* cancel) {
    BackgroundPass pass;
    if (DownLoadResourceUrl* table = urlTable()) {
        fetch(table->getUrlWheelProbabilityList(), PathHandler::localPath() + "WheelProbability.plist", true,
              cancel);
    }
}

void DownLoadMapIconAndPro::downLoadFirstMapPro() {
    BackgroundPass pass;
    if (DownLoadResourceUrl* table = urlTable()) {
        fetch(table->getUrlProbabilityList(), PathHandler::localPath() + "Probability.plist", true);
    }
}

void DownLoadMapIconAndPro::downLoadProbability(int mapLevel) {
    // Machine 1 leaves before the pass below is opened, since downLoadFirstMapPro() opens its own.
    if (mapLevel == 1) {
        downLoadFirstMapPro();
        return;
    }
    BackgroundPass pass;
    engine::log("开始下载%d地图概率文件", mapLevel);
    engine::RefPtr<engine::Dictionary> list = mapList();
    engine::Dictionary* machine = list ? list->dictionaryForKey(std::to_string(mapLevel)) : nullptr;
    if (!machine) return;
    std::string folderName = machine->textForKey("FolderName");
    if (!ResourceFileName::isSafe(folderName, "FolderName")) return;
    // This folder must exist already: the downloader refuses a path whose folders are missing, and
    // nothing here creates them.
    const std::string folder = PathHandler::localPath() + folderName + "/";
    const std::string folderUrl = PathHandler::urlWithMapNumber(mapLevel);
    for (const char* name : {"Probability.plist", "UIRecources.plist"}) {
        fetch(folderUrl + "/" + name, folder + name, true);
    }
}
