#include "content/DLMRQueue.h"

#include <cstdlib>

#include "app/PathHandler.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Plist.h"

DLMRQueue* DLMRQueue::shared_ = nullptr;

DLMRQueue* DLMRQueue::shareDefault() {
    if (!shared_) {
        shared_ = new DLMRQueue();
        shared_->init();
    }
    return shared_;
}

void DLMRQueue::releaseShare() {
    if (!shared_) return;
    DLMRQueue* queue = shared_;
    shared_ = nullptr;
    queue->release();
}

DLMRQueue::~DLMRQueue() {
    unscheduleAllSelectors();
    if (shared_ == this) shared_ = nullptr;
}

void DLMRQueue::initResourceProperty() {
    table_.clear();
    cursor_ = 0;
    entryCount_ = 0;
    engine::RefPtr<engine::Dictionary> list =
        engine::Plist::readDictionary(PathHandler::localPath() + "MapList.plist");
    engine::Array* names = list ? list->arrayForKey("FolderNames") : nullptr;
    if (!names) return;
    for (engine::Ref* item : *names) {
        std::string key = engine::textOfValue(item);
        MapResourceProperty entry;
        entry.mapLevel = std::atoi(key.c_str());
        if (engine::Dictionary* machine = list->dictionaryForKey(key)) {
            engine::Array* files = machine->arrayForKey("ResourceNames");
            entry.resourceCount = files ? static_cast<int>(files->count()) : 0;
            entry.unlockNeedLevel = machine->textForKey("UnlockNeedLevel");
        }
        table_.push_back(entry);
    }
    entryCount_ = static_cast<int>(names->count());
}
