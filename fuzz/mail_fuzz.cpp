// Arbitrary bytes as a mail list reply and as message texts: every message
// read from them has texts that are valid UTF-8 within their bounds (cleaning
// them again changes nothing), and nothing crashes or reads out of bounds.
#include <cstddef>
#include <cstdint>
#include <string>

#include "account/ServerRequest.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "social/GiftCatalog.h"
#include "social/MessageInfo.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::setSink([](const std::string&) {});
    return 0;
}

namespace {

void check(const std::string& text, size_t bound) {
    if (text.size() > bound || MessageInfo::cleanText(text, bound) != text) __builtin_trap();
}

void checkMessage(const Json::Value& element) {
    MessageInfo* info = MessageInfo::create();
    if (!info->initWithMessageInfoDict(element)) return;
    check(info->getSender(), MessageInfo::kMaxNameBytes);
    check(info->getSubject(), MessageInfo::kMaxSubjectBytes);
    check(info->getContent(), MessageInfo::kMaxContentBytes);
    check(info->getType(), MessageInfo::kMaxNameBytes);
    (void)GiftCatalog::receivedText(*info);
    (void)GiftCatalog::pictureForType(info->getType());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    // The bytes as a text of every kind, with a bound the input may straddle.
    for (size_t bound : {size_t{0}, size / 2, size, MessageInfo::kMaxSubjectBytes})
        check(MessageInfo::cleanText(bytes, bound), bound);
    Json::Value element(Json::objectValue);
    element["message_subject"] = bytes;
    element["message_type"] = bytes.substr(0, 2);
    element["message_giftnum"] = bytes;
    checkMessage(element);
    // The bytes as a whole reply.
    Json::Value root;
    if (ServerRequest::parseJson(bytes, root) && root.isObject() && root["MessageInfoDictArray"].isArray())
        for (const Json::Value& e : root["MessageInfoDictArray"]) checkMessage(e);
    engine::AutoreleasePool::shared().drain();
    return 0;
}
