// Arbitrary bytes as a player-list reply: at most 50 records, each a full set
// of texts within their bound with a valid avatar name, the shown list the
// reply's records, and nothing crashes or reads out of bounds.
#include <cstddef>
#include <cstdint>
#include <string>

#include "account/PlayerData.h"
#include "account/PlayerInfo.h"
#include "account/ServerRequest.h"
#include "content/DownLoadPlayer.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/String.h"

namespace {
PlayerData* player = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::setSink([](const std::string&) {});
    player = new PlayerData();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    Json::Value root;
    if (!ServerRequest::parseJson(bytes, root) || !root.isObject()) return 0;
    DownLoadPlayer* download = DownLoadPlayer::create();
    download->initDownLoadPlayer(nullptr, size % 2 == 0);
    download->handlePlayerReply(root);
    engine::Array* result = download->getResultArray();
    if (result->count() > DownLoadPlayer::kMaxRecords) __builtin_trap();
    if (player->getPlayerInfo()->getPlayerList()->count() != result->count()) __builtin_trap();
    for (engine::Ref* r : *result) {
        auto* record = dynamic_cast<engine::Dictionary*>(r);
        if (!record || record->count() != 9) __builtin_trap();
        for (const std::string& key : record->allKeys())
            if (record->textForKey(key).size() > DownLoadPlayer::kMaxTextBytes) __builtin_trap();
        if (!PlayerInfo::isValidHeadPicName(record->textForKey("user_headPicName"))) __builtin_trap();
    }
    engine::AutoreleasePool::shared().drain();
    return 0;
}
