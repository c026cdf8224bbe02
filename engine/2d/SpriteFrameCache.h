#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/2d/SpriteFrame.h"
#include "engine/base/RefPtr.h"

namespace engine {

class Dictionary;

// Named frames from sprite sheets: property lists with "frames" (one
// dictionary per frame) and "metadata" ("format", "textureFileName"). The
// frame keys of formats 0 ("x", "y", "width", "height", "offsetX", "offsetY",
// "originalWidth", "originalHeight"), 1 and 2 ("frame", "offset", "rotated",
// "sourceSize") and 3 ("textureRect", "spriteOffset", "textureRotated",
// "spriteSourceSize", "aliases") are understood. A damaged sheet, a frame with
// an unreadable rectangle or a rectangle outside its texture is logged and
// skipped; the other frames still load.
class SpriteFrameCache {
  public:
    static SpriteFrameCache* getInstance();

    // The texture is metadata's "textureFileName" (beside the sheet), else the
    // sheet's name with ".png". Returns the number of frames added.
    size_t addSpriteFramesWithFile(const std::string& plist);
    size_t addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile);
    size_t addSpriteFramesWithFile(const std::string& plist, Texture2D* texture);
    size_t addSpriteFramesWithDictionary(const Dictionary* dict, Texture2D* texture,
                                         const std::string& origin);
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);

    SpriteFrame* spriteFrameByName(const std::string& name) const;
    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFramesFromFile(const std::string& plist);
    // Drops the frames nothing else holds.
    void removeUnusedSpriteFrames();
    void removeSpriteFrames();
    size_t count() const { return frames_.size(); }

  private:
    std::unordered_map<std::string, RefPtr<SpriteFrame>> frames_;
    std::unordered_map<std::string, std::string> aliases_;
    std::unordered_set<std::string> loadedFiles_;
};

}  // namespace engine
