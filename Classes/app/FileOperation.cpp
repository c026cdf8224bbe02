/*
 * Passes the game's device, account and store requests to whichever host HostBridge::current()
 * returns at the moment of the call, so no host is cached and nothing is kept between calls. Two
 * file questions are answered without the host: the writable path comes from the engine and the
 * readability test from the C library. For a purchase, getShopping hands the product and a key
 * from the settings to the host, and getPurchaseInfo reads the status back as a number.
 */
#include "app/FileOperation.h"

#include <cstdio>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/UserDefault.h"
#include "host/HostBridge.h"

std::string FileOperation::getFilePath() {
    // PathHandler::localPath appends "/MapResource/" to this result, so trailing slashes must go:
    // "/data/x//" becomes "/data/x". The size test leaves a bare "/" whole and keeps back() from
    // running on an empty string.
    std::string path = engine::FileUtils::getWritablePath();
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

bool FileOperation::isExistFile(const std::string& path) {
    if (path.empty()) return false;
    // Opened only as a test and closed at once. Mode "rb" neither creates nor changes a file, and
    // one that exists but cannot be read counts as absent.
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    std::fclose(file);
    return true;
}

bool FileOperation::createDirIfNotExist(const std::string& path) {
    return host::HostBridge::current().createDirIfNotExist(path);
}

bool FileOperation::isExistFileByJava(const std::string& path) {
    return host::HostBridge::current().isExistFile(path);
}

bool FileOperation::checkNetWorkAvailable() {
    return host::HostBridge::current().checkNetWorkAvailable();
}

std::string FileOperation::getDeviceInfo() {
    return host::HostBridge::current().getAndroidDeviceId();
}

void FileOperation::setUserInfo(const std::string& name, const std::string& level, const std::string& coins) {
    host::HostBridge::current().setUserLogin(name, level, coins);
}

void FileOperation::setUserGold(const std::string& a, const std::string& b) {
    host::HostBridge::current().setUserGold(a, b);
}

void FileOperation::setUserBuyInfo(const std::string& a, const std::string& b, const std::string& c,
                                   const std::string& d, const std::string& e, const std::string& f) {
    host::HostBridge::current().setUserBuyGold(a, b, c, d, e, f);
}

void FileOperation::setUserBuySuccess(const std::string& s) {
    host::HostBridge::current().setUserBuySuccess(s);
}

void FileOperation::setUserPurchase(const std::string& s) {
    host::HostBridge::current().setUserPurchase(s);
}

void FileOperation::getShopping(const std::string& product, const std::string& b) {
    std::string key = engine::UserDefault::shared().getStringForKey(kBillingPublicKeySetting);
    host::HostBridge::current().goShopping(product, b, key);
}

int FileOperation::getPurchaseInfo() {
    int status = host::HostBridge::current().getPurchaseStatus();
    // Folding comes before the switch so that the log and the return value agree: 7 or -1 becomes
    // 0 and logs nothing. 6 also logs nothing but is still returned as 6.
    if (status < 0 || status > 6) status = 0;
    switch (status) {
        case 1:
            engine::log("1 支付成功");
            break;
        case 2:
            engine::log("2 支付失败");
            break;
        case 3:
            engine::log("3 请安装Google play");
            break;
        case 4:
            engine::log("4 连接商店服务器失败");
            break;
        case 5:
            engine::log("5 购买成功 消耗失败");
            break;
        default:
            break;
    }
    return status;
}

void FileOperation::disposeGooglePlayConnect() {
    host::HostBridge::current().googlePlayDispose();
}

std::string FileOperation::getPurchase() {
    return host::HostBridge::current().getPurchase();
}

std::string FileOperation::getSignature() {
    return host::HostBridge::current().getSignature();
}

void FileOperation::bounsNationfaction(int seconds) {
    engine::log("当前还剩下%d秒领取奖励", seconds);
    host::HostBridge::current().localNotification(seconds);
}

void FileOperation::openUrl(const std::string& url) {
    host::HostBridge::current().openUrl(url);
}
