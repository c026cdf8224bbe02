#pragma once

#include <string>

#include "engine/base/Ref.h"

// The device's identity as the host reports it, read once from the host's
// device text: "appId=…,model=…,systemVersion=…,deviceId=…,appVersion=…,Country=…".
// Keys beyond these six are ignored; a missing key leaves its field empty, and
// if the host has no device text every field stays empty.
//
// One shared instance, made on first use and kept until releaseShare() (the
// application delegate calls it at exit).
class DeviceInfo : public engine::Ref {
  public:
    static DeviceInfo* shareDefault();
    static void releaseShare();

    // Asks the host for its device text and fills the fields.
    void deviceInfoFromFile();
    // Fills the fields from a device text (what deviceInfoFromFile does with the host's).
    void readDeviceText(const std::string& text);
    // The server-configuration key to request next; an empty key is ignored.
    void initWithOperatorType(const std::string& key);

    const std::string& getAppId() const { return appId_; }
    const std::string& getModel() const { return model_; }
    const std::string& getSystemVersion() const { return systemVersion_; }
    const std::string& getDeviceId() const { return deviceId_; }
    const std::string& getAppVersion() const { return appVersion_; }
    const std::string& getCountry() const { return country_; }
    const std::string& getOperatorType() const { return operatorType_; }

    DeviceInfo() = default;
    ~DeviceInfo() override;

  private:
    std::string appId_;
    std::string model_;
    std::string systemVersion_;
    std::string deviceId_;
    std::string appVersion_;
    std::string country_;
    std::string operatorType_;
    static DeviceInfo* shared_;
};
