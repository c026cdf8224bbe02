/*
 * Reads one configured text through SCDataManager and interprets it: updateServerRate() fetches
 * the text, and the other two methods call it and treat an empty string or "0" as no address.
 */
#include "store/RateURL.h"

#include "app/DeviceInfo.h"
#include "app/SCDataManager.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"

std::string RateURL::updateServerRate() {
    DeviceInfo* device = DeviceInfo::shareDefault();
    // Without a device record or a manager the answer is "0", which both callers read as none.
    if (!device) return "0";
    device->initWithOperatorType(kRateKey);
    engine::RefPtr<SCDataManager> manager = SCDataManager::create();
    return manager ? manager->requestServerParameterWithConfigArgObject(device) : "0";
}

bool RateURL::isOpenRate() {
    const std::string value = updateServerRate();
    if (value.empty() || value == "0") return false;
    engine::log("%s", value.c_str());
    return true;
}

std::string RateURL::getURLFromServer() {
    const std::string value = updateServerRate();
    return value.empty() || value == "0" ? std::string() : value;
}
