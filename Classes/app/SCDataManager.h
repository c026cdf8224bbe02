#pragma once

#include <string>

#include "engine/base/Ref.h"

class DeviceInfo;

// A cache of the few values the server configures per installation, kept in
// the settings store under their own key names. A request answers from the
// cache at once and asks the server for the next time: the first
// "request_rate_url" of a fresh installation is its default "0" even when the
// server says "1"; the call after that reply returns "1".
//
// Defaults: "request_rate_url" "0", "request_promotionswitch" "1", any other key "".
//
// The server's reply names the key it answers ("operatorType"); it is stored
// only when it is the key that was asked for, so a reply can never write some
// other setting (the saved login, the server address).
class SCDataManager : public engine::Ref {
  public:
    ENGINE_CREATE_FUNC(SCDataManager)
    bool init() { return true; }

    std::string valueFromUserDefaultWithKey(const std::string& key);
    // Stores and flushes.
    void saveToUsesrDefaultWithValue(const std::string& key, const std::string& value);
    std::string defaultValueWithOperatorType(const std::string& key);
    // The cached value of the device information's operatorType (or its
    // default); sends the request that refreshes the cache.
    std::string requestServerParameterWithConfigArgObject(DeviceInfo* deviceInfo);
    // Refreshes "request_rate_url" and "request_promotionswitch" (run at every start).
    void refreshServerConfigForLocalData();

    static constexpr const char* kPath = "/kestrel/SlotMachine/operatorlog_android.php?args=";
};
