/*
 * Turns file names and layout keys into paths, texts and points for the machine being played. Most
 * lookups pass through getUIResources, which finds the property list with pathWithFileName, reads
 * one key and, if asked, sends the value through pathWithFileName again. The map level comes from
 * GameScene at each call, so the same key can give different results from one scene to the next.
 * The remaining methods deal with the machine list, download addresses and number formatting.
 */
#include "app/PathHandler.h"

#include <cstdlib>

#include "app/FileOperation.h"
#include "app/GameScene.h"
#include "content/DownLoadResourceUrl.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Plist.h"

std::string PathHandler::localPath() {
    return FileOperation::getFilePath() + "/MapResource/";
}

std::string PathHandler::pathWithFileName(const std::string& name, bool fallbackToPackage) {
    GameScene* scene = GameScene::shareDefault();
    int level = scene ? scene->getCurMapLevel() : 1;
    if (level == 1) return engine::FileUtils::fullPathForFilename(name);
    // For level 3 and "UIRecources.plist" this gives
    // "<writable>/MapResource/MapResource_3/UIRecources.plist".
    std::string own = localPath() + "MapResource_" + std::to_string(level) + "/" + name;
    if (FileOperation::isExistFileByJava(own)) return own;
    // Without the fallback an empty string tells the caller that the machine has no file of its
    // own, instead of hiding that behind the packaged one.
    return fallbackToPackage ? engine::FileUtils::fullPathForFilename(name) : std::string();
}

std::string PathHandler::getUIResources(const std::string& plistName, const std::string& key, bool resolve) {
    std::string path = pathWithFileName(plistName, true);
    if (path.empty()) return "";
    engine::RefPtr<engine::Dictionary> dict = engine::Plist::readDictionary(path);
    if (!dict) return "";
    std::string value = dict->textForKey(key);
    // Values that are not file names, such as positions or settings, must be read with resolve
    // off, or they would be turned into paths. With it on, the list and the file it names are
    // located separately, so a downloaded list may name a file that exists only in the package.
    if (!resolve || value.empty()) return value;
    return pathWithFileName(value, true);
}

std::string PathHandler::findUIFilePath(const std::string& key) {
    return getUIResources("UIRecources.plist", key, false);
}

std::string PathHandler::findUIFilePathConvert(const std::string& key) {
    return getUIResources("UIRecources.plist", key, true);
}

engine::Point PathHandler::findUIPostion(const std::string& key) {
    return engine::pointFromString(findUIFilePath(key));
}

std::string PathHandler::findSoundRescources(const std::string& key) {
    return getUIResources("MusicRecources.plist", key, true);
}

std::string PathHandler::findSmallGameConfig(const std::string& key) {
    return getUIResources("SmallGameRecources.plist", key, false);
}

std::string PathHandler::findSmallGameUIRescourcesConvert(const std::string& key) {
    return getUIResources("SmallGameRecources.plist", key, true);
}

void PathHandler::readUIRescourcesWithArray(engine::Array* array, const std::string& plistName,
                                            const std::string& key, const std::string& itemPrefix) {
    if (!array) return;
    // Emptied before the lookups, so that a missing list or key leaves the array empty and not
    // filled with an earlier machine's items.
    array->removeAllObjects();
    std::string path = pathWithFileName(plistName, true);
    if (path.empty()) return;
    engine::RefPtr<engine::Dictionary> dict = engine::Plist::readDictionary(path);
    if (!dict) return;
    engine::Dictionary* items = dict->dictionaryForKey(key);
    if (!items) return;
    size_t count = items->count();
    // Items are read by number, not in dictionary order, which keeps their sequence fixed.
    // Numbering must start at 1 without gaps: with three entries ending in 1, 2 and 4, the loop
    // tries 1 to 3 and never reaches 4.
    for (size_t i = 1; i <= count; ++i) {
        engine::Ref* item = items->objectForKey(itemPrefix + std::to_string(i));
        if (item) array->addObject(item);
    }
}

std::string PathHandler::urlWithMapNumber(int mapNumber) {
    DownLoadResourceUrl* table = DownLoadResourceUrl::shareDefault();
    // Without a table the result is just the number, for example "3".
    std::string prefix = table ? table->getUrlMapfolderNosuffix() : std::string();
    return prefix + std::to_string(mapNumber);
}

std::string PathHandler::iconIdIfUnlockNext(int level, int mapNumber) {
    engine::RefPtr<engine::Dictionary> list = engine::Plist::readDictionary(localPath() + "MapList.plist");
    if (!list) return "";
    engine::Dictionary* machine = list->dictionaryForKey(std::to_string(mapNumber));
    if (!machine) return "";
    std::string unlock = machine->textForKey("UnlockNeedLevel");
    // The required level itself unlocks: with "5", level 5 gets the icon and level 4 does not. A
    // missing entry means locked, whereas a text that is not a number reads as 0 through atoi and
    // unlocks for any level from 0 up.
    if (unlock.empty() || level < std::atoi(unlock.c_str())) return "";
    return machine->textForKey("IconName");
}

std::string PathHandler::chickFileIsDownFinish(const std::string& name) {
    std::string path = localPath() + name;
    return FileOperation::isExistFile(path) ? path : std::string();
}

std::string PathHandler::addCommaToNumber(const std::string& text) {
    size_t digitsStart = (!text.empty() && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
    size_t point = text.find('.');
    size_t integerEnd = point == std::string::npos ? text.size() : point;
    if (integerEnd <= digitsStart) return text;
    std::string result = text.substr(0, digitsStart);
    size_t digits = integerEnd - digitsStart;
    for (size_t i = 0; i < digits; ++i) {
        // digits - i is the number of integer digits still to be written, so a comma goes in
        // whenever a multiple of three remains. "-1234567" has 7 digits and gets commas at i = 1
        // and i = 4, giving "-1,234,567". The test i > 0 prevents a leading comma in "123456".
        if (i > 0 && (digits - i) % 3 == 0) result += ',';
        result += text[digitsStart + i];
    }
    result += text.substr(integerEnd);
    return result;
}
