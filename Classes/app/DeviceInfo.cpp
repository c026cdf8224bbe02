#include "DeviceInfo.h"

#include "FileOperation.h"
#include "engine/base/Log.h"

DeviceInfo* DeviceInfo::shared_ = nullptr;

DeviceInfo* DeviceInfo::shareDefault() {
    if (!shared_) {
        shared_ = new DeviceInfo();
        shared_->deviceInfoFromFile();
    }
    return shared_;
}

void DeviceInfo::releaseShare() {
    if (shared_) {
        DeviceInfo* info = shared_;
        shared_ = nullptr;
        info->release();
    }
}

DeviceInfo::~DeviceInfo() {
    if (shared_ == this) shared_ = nullptr;
}

void DeviceInfo::deviceInfoFromFile() {
    readDeviceText(FileOperation::getDeviceInfo());
}

namespace {

// The value after `key` up to the next "," (or the end). Keys are matched at
// the start of a pair only, so "appId=" never matches inside another value.
std::string valueForKey(const std::string& text, const std::string& key) {
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        if (text.compare(start, key.size(), key) == 0 && end - start >= key.size())
            return text.substr(start + key.size(), end - start - key.size());
        start = end + 1;
    }
    return "";
}

}  // namespace

void DeviceInfo::readDeviceText(const std::string& text) {
    appId_ = valueForKey(text, "appId=");
    model_ = valueForKey(text, "model=");
    systemVersion_ = valueForKey(text, "systemVersion=");
    deviceId_ = valueForKey(text, "deviceId=");
    appVersion_ = valueForKey(text, "appVersion=");
    country_ = valueForKey(text, "Country=");
    engine::log("appId = %s", appId_.c_str());
    engine::log("model = %s", model_.c_str());
    engine::log("systemVersion = %s", systemVersion_.c_str());
    // The device id is a guest account's password too: it never goes to the log.
    engine::log("deviceId = %s", deviceId_.empty() ? "(none)" : "(set)");
    engine::log("appVersion = %s", appVersion_.c_str());
    engine::log("Country = %s", country_.c_str());
}

void DeviceInfo::initWithOperatorType(const std::string& key) {
    if (!key.empty()) operatorType_ = key;
}
