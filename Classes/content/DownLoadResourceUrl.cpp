#include "content/DownLoadResourceUrl.h"

#include <cstdio>

#include "account/ServerRequest.h"
#include "app/FileOperation.h"
#include "app/SCDataManager.h"
#include "content/DownLoad.h"
#include "content/DownLoadProperty.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Log.h"
#include "engine/base/MessageBox.h"
#include "engine/base/Plist.h"
#include "engine/base/UserDefault.h"

DownLoadResourceUrl* DownLoadResourceUrl::shared_ = nullptr;

namespace {

// Both files are fetched again on every start, so the job always overwrites.
// The downloader's own attempts are the only repeats (no startDownLoadRetrying):
// start() holds the main thread, up to DownLoad::kAttempts transfers of 60 s per file.
bool fetchFile(const std::string& url, const std::string& path) {
    DownLoadProperty job;
    job.url = url;
    job.localPath = path;
    job.overwrite = true;
    return DownLoad::startDownLoad(&job) != 0;
}

}  // namespace

DownLoadResourceUrl::DownLoadResourceUrl() {
    if (!shared_) shared_ = this;
}

DownLoadResourceUrl::~DownLoadResourceUrl() {
    if (shared_ == this) shared_ = nullptr;
}

DownLoadResourceUrl* DownLoadResourceUrl::shareDefault() {
    if (!shared_) engine::assertBox(__FILE__, "shareDefault", __LINE__);
    return shared_;
}

// One reading of the server address for the whole game: the requests' own.
std::string DownLoadResourceUrl::serverBaseUrl() {
    return ServerRequest::serverBaseURL();
}

bool DownLoadResourceUrl::start() {
    // Its requests keep it alive until they complete; start() does not wait for them.
    if (SCDataManager* config = SCDataManager::create()) config->refreshServerConfigForLocalData();

    std::string folder = FileOperation::getFilePath() + "/MapResource/";
    if (!FileOperation::createDirIfNotExist(folder)) {
        engine::messageBox("error", "Creating folder error !");
        return false;
    }
    if (!FileOperation::checkNetWorkAvailable()) {
        engine::log("没有网络");
        engine::messageBox("Connection error",
                           "Can't connect to the server, please check your network connection !");
        return false;
    }

    const std::string tableName = "UrlWithResourceForAndroid.plist";
    engine::log("下载%s", tableName.c_str());
    // A failed fetch keeps the file of an earlier run, but that copy is not read:
    // its addresses may be gone, and the player is told the server did not answer.
    engine::RefPtr<engine::Dictionary> table;
    if (fetchFile(serverBaseUrl() + "/kestrel/SlotMachine/" + tableName, folder + tableName)) {
        table = engine::Plist::readDictionary(folder + tableName);
    }
    auto value = [&](const char* key) { return table ? table->textForKey(key) : std::string(); };
    downloadResourceUrl_ = value("download_resource_url");
    urlMapfolderNosuffix_ = value("url_mapfolder_nosuffix");
    urlMaplist_ = value("url_maplist");
    urlProbabilityList_ = value("url_probability_list");
    urlWheelProbabilityList_ = value("url_wheel_probability_list");
    urlWheelRun_ = value("url_wheel_run");
    if (downloadResourceUrl_.empty()) {
        engine::log("无法下载UrlWithResource.plist");
        engine::messageBox("Server error", "Server is not responding !");
        return false;
    }

    // Without the machine list no folder can be made; failing lets the caller
    // record "NetWork Fail" and try again on the next return to the foreground.
    if (!fetchFile(urlMaplist_, folder + "MapList.plist")) {
        engine::log("无法下载MapList.plist");
        return false;
    }
    engine::RefPtr<engine::Dictionary> list = engine::Plist::readDictionary(folder + "MapList.plist");
    if (!list) return false;
    engine::Array* names = list->arrayForKey("FolderNames");
    size_t count = names ? names->count() : 0;
    for (size_t i = 0; i < count; ++i) {
        engine::Dictionary* machine = list->dictionaryForKey(std::to_string(i + 2));
        std::string folderName = machine ? machine->textForKey("FolderName") : std::string();
        // A folder name from the server must stay one folder inside MapResource.
        if (folderName.empty() || folderName.find('/') != std::string::npos || folderName == "." ||
            folderName == "..") {
            engine::logWarning("machine %zu: unusable folder name \"%s\"", i + 2, folderName.c_str());
            continue;
        }
        if (!FileOperation::createDirIfNotExist(folder + folderName + "/")) {
            engine::messageBox("error", "Creating folder error !");
            engine::assertBox(__FILE__, "start", __LINE__);
            return false;
        }
    }
    return true;
}
