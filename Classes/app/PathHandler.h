#pragma once

#include <string>

#include "engine/base/Geometry.h"

namespace engine {
class Array;
}

// Where a machine's files are and what its layout file says. Machine 1 ships
// in the package; machine n >= 2 lives in
// <writable>/MapResource/MapResource_<n>/ and falls back to the packaged file
// of the same name, so machine 1's art stands in for anything a download did
// not deliver. Property lists are parsed again on every lookup: a download
// that lands mid-game is seen at once, and nothing stale is cached.
//
// Outside a slot-machine scene the map level cannot be known: the scene
// accessor shows its "Assert error" box and the lookup then resolves as for
// machine 1 (the packaged file), rather than failing every later lookup.
class PathHandler {
  public:
    // <writable>/MapResource/
    static std::string localPath();
    static std::string pathWithFileName(const std::string& name, bool fallbackToPackage);

    static std::string getUIResources(const std::string& plistName, const std::string& key, bool resolve);
    static std::string findUIFilePath(const std::string& key);
    static std::string findUIFilePathConvert(const std::string& key);
    // Layout space; the caller converts with ScreenPointConvert.
    static engine::Point findUIPostion(const std::string& key);
    static std::string findSoundRescources(const std::string& key);
    static std::string findSmallGameConfig(const std::string& key);
    static std::string findSmallGameUIRescourcesConvert(const std::string& key);
    static void readUIRescourcesWithArray(engine::Array* array, const std::string& plistName,
                                          const std::string& key, const std::string& itemPrefix);

    static std::string urlWithMapNumber(int mapNumber);
    // The icon of machine `mapNumber` when `level` unlocks it, else "".
    static std::string iconIdIfUnlockNext(int level, int mapNumber);
    // <writable>/MapResource/<name> when that file can be read, else "".
    static std::string chickFileIsDownFinish(const std::string& name);
    // "1234567.891" -> "1,234,567.891". A leading sign stays in front of the
    // digits; a text with no digits before the point is returned unchanged.
    static std::string addCommaToNumber(const std::string& text);
};
