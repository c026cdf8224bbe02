/*
 * Answers configuration questions from the settings store and sends a server request whose reply
 * updates the store for later calls. requestServerParameterWithConfigArgObject reads the cached
 * value first, falls back to a built-in default, sends the request and returns what it read. The
 * reply handler is the only path here from the server into the settings.
 */
#include "SCDataManager.h"

#include "DeviceInfo.h"
#include "account/ServerRequest.h"
#include "engine/base/Log.h"
#include "engine/base/UserDefault.h"

std::string SCDataManager::valueFromUserDefaultWithKey(const std::string& key) {
    return engine::UserDefault::shared().getStringForKey(key, "");
}

void SCDataManager::saveToUsesrDefaultWithValue(const std::string& key, const std::string& value) {
    engine::UserDefault::shared().setStringForKey(key, value);
    engine::UserDefault::shared().flush();
}

std::string SCDataManager::defaultValueWithOperatorType(const std::string& key) {
    if (key == "request_rate_url") return "0";
    if (key == "request_promotionswitch") return "1";
    return "";
}

std::string SCDataManager::requestServerParameterWithConfigArgObject(DeviceInfo* deviceInfo) {
    std::string key = deviceInfo ? deviceInfo->getOperatorType() : "";
    std::string value = valueFromUserDefaultWithKey(key);
    // An empty stored text counts as no value, so a reply with an empty "ret_str" brings the
    // default back.
    if (value.empty()) value = defaultValueWithOperatorType(key);

    ServerRequest::Options options;
    options.path = std::string(kPath) + ServerRequest::formEncode(key);
    options.tag = key;
    options.cookieMode = ServerRequest::CookieMode::Send;
    options.read = ServerRequest::Read::Json;
    ServerRequest::Handlers handlers;
    // The key is captured by value because the reply may arrive after this method has returned,
    // when its local variables are gone.
    handlers.onReply = [this, key](const ServerRequest::Reply& reply) {
        const Json::Value& root = reply.root;
        // Both fields must be JSON strings. A reply with "ret_str" as the number 1 is dropped, and
        // the cached value stays as it was.
        if (!root.isObject() || !root["ret_str"].isString() || !root["operatorType"].isString()) return;
        std::string value = root["ret_str"].asString();
        std::string answered = root["operatorType"].asString();
        engine::log("defvalue: %s", value.c_str());
        engine::log("key: %s", answered.c_str());
        // The empty-key test covers a null deviceInfo: an empty answer would equal the empty key
        // and be stored under a blank name.
        if (answered != key || key.empty()) {
            engine::log("server configuration: reply for \"%s\" ignored, \"%s\" was asked", answered.c_str(),
                        key.c_str());
            return;
        }
        saveToUsesrDefaultWithValue(answered, value);
    };
    ServerRequest::send(this, options, std::move(handlers));
    return value;
}

void SCDataManager::refreshServerConfigForLocalData() {
    DeviceInfo* info = DeviceInfo::shareDefault();
    info->initWithOperatorType("request_rate_url");
    requestServerParameterWithConfigArgObject(info);
    // The same DeviceInfo object is reused for the second key. This works because the request
    // above has already copied the first key into its options and handler.
    info->initWithOperatorType("request_promotionswitch");
    requestServerParameterWithConfigArgObject(info);
}
