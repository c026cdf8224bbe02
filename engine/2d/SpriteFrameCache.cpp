/*
 * Turns sprite-sheet property lists into named SpriteFrames and looks them up. The file loaders
 * resolve the sheet and its texture, then hand the parsed dictionary to
 * addSpriteFramesWithDictionary, which reads each frame by the sheet's format, checks it against
 * limits and texture, and stores it. A bad frame costs only itself, while an unreadable sheet adds
 * nothing. The frame map holds a reference to each frame, and each frame holds its texture, so
 * unused frames have to go before TextureCache can see their textures as unused.
 */
#include "engine/2d/SpriteFrameCache.h"

#include <cmath>

#include "engine/2d/TextureCache.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/Plist.h"
#include "engine/base/String.h"

namespace engine {

namespace {

// Keeps the slash so a file name can be appended directly: "ui/menu.plist" gives "ui/", and
// "menu.plist" gives an empty string.
std::string directoryOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string withPngExtension(const std::string& plist) {
    size_t dot = plist.rfind('.');
    size_t slash = plist.rfind('/');
    // A dot before the last slash belongs to a folder, so "v1.2/menu" becomes "v1.2/menu.png" and
    // not "v1.png".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return plist + ".png";
    return plist.substr(0, dot) + ".png";
}

bool finite(float v) {
    return std::isfinite(v);
}

// The largest sheet a texture can be; rectangles beyond it are damage, not art.
constexpr float kMaxExtent = 16384.0f;

// Width and height are taken as the sheet gives them, before any rotation. An origin of 16000 with
// a width of 500 ends at 16500 and is refused.
bool plausibleRect(const Rect& r) {
    return finite(r.origin.x) && finite(r.origin.y) && finite(r.size.width) && finite(r.size.height) &&
           r.origin.x >= 0 && r.origin.y >= 0 && r.size.width >= 0 && r.size.height >= 0 &&
           r.origin.x + r.size.width <= kMaxExtent && r.origin.y + r.size.height <= kMaxExtent;
}

}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    // Created at first use and never deleted, so static destructors can still reach it.
    static SpriteFrameCache* cache = new SpriteFrameCache();
    return cache;
}

size_t SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    std::string full = FileUtils::fullPathForFilename(plist);
    if (full.empty()) {
        logWarning("sprite sheet: %s not found", plist.c_str());
        return 0;
    }
    RefPtr<Dictionary> dict = Plist::readDictionary(full);
    if (!dict) {
        logWarning("sprite sheet: %s is not a readable property list", full.c_str());
        return 0;
    }
    std::string textureName;
    if (Dictionary* meta = dict->dictionaryForKey("metadata")) {
        textureName = meta->textForKey("textureFileName");
        // The second key is read only when the first gives no name; with neither, the image is
        // looked for beside the sheet under the sheet's own name.
        if (textureName.empty()) textureName = meta->textForKey("realTextureFileName");
    }
    std::string texturePath;
    if (!textureName.empty()) {
        // The sheet names its image relative to itself; a name climbing out of that folder is refused.
        if (textureName.find("..") != std::string::npos || textureName[0] == '/') {
            logWarning("sprite sheet: %s names an image outside its folder (%s)", full.c_str(),
                       textureName.c_str());
            return 0;
        }
        texturePath = directoryOf(full) + textureName;
    } else {
        texturePath = withPngExtension(full);
    }
    // A missing image yields the placeholder, so the frames still register and their names
    // resolve. They keep that placeholder until the sheet is loaded again.
    Texture2D* texture = TextureCache::getInstance()->addImage(texturePath);
    size_t n = addSpriteFramesWithDictionary(dict.get(), texture, full);
    loadedFiles_.insert(full);
    return n;
}

size_t SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile) {
    // Here the image name is resolved on its own, not relative to the sheet's folder.
    return addSpriteFramesWithFile(plist, TextureCache::getInstance()->addImage(textureFile));
}

size_t SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, Texture2D* texture) {
    std::string full = FileUtils::fullPathForFilename(plist);
    // An unresolved path skips the read, so a missing and a damaged sheet end in the same null
    // dictionary and share one warning.
    RefPtr<Dictionary> dict = full.empty() ? RefPtr<Dictionary>() : Plist::readDictionary(full);
    if (!dict) {
        logWarning("sprite sheet: %s is missing or damaged", plist.c_str());
        return 0;
    }
    size_t n = addSpriteFramesWithDictionary(dict.get(), texture, full);
    loadedFiles_.insert(full);
    return n;
}

// Returns how many frames passed the checks, counting those that replaced an older frame of the
// same name. The origin serves only the log messages.
size_t SpriteFrameCache::addSpriteFramesWithDictionary(const Dictionary* dict, Texture2D* texture,
                                                       const std::string& origin) {
    if (!dict || !texture) return 0;
    Dictionary* frames = dict->dictionaryForKey("frames");
    if (!frames) {
        logWarning("sprite sheet: %s has no \"frames\" dictionary", origin.c_str());
        return 0;
    }
    // A sheet without metadata is read as format 0.
    int format = 0;
    if (Dictionary* meta = dict->dictionaryForKey("metadata")) format = meta->intForKey("format", 0);
    if (format < 0 || format > 3) {
        logWarning("sprite sheet: %s has unknown format %d", origin.c_str(), format);
        return 0;
    }
    size_t added = 0;
    for (const std::string& name : frames->allKeys()) {
        Dictionary* f = frames->dictionaryForKey(name);
        if (!f) {
            logWarning("sprite sheet: %s frame \"%s\" is not a dictionary", origin.c_str(), name.c_str());
            continue;
        }
        Rect rect;
        Point offset;
        Size source;
        bool rotated = false;
        bool ok = true;
        // Format 0 has one number per key, so there is no string to fail parsing and ok stays
        // true; the range checks below decide alone. The original size may be written negative:
        // -64 is taken as 64.
        if (format == 0) {
            rect = Rect(f->floatForKey("x"), f->floatForKey("y"), f->floatForKey("width"),
                        f->floatForKey("height"));
            offset = Point(f->floatForKey("offsetX"), f->floatForKey("offsetY"));
            source =
                Size(std::fabs(f->floatForKey("originalWidth")), std::fabs(f->floatForKey("originalHeight")));
        } else if (format == 1 || format == 2) {
            // These flags report whether each string parsed. The frame rectangle is required, so a
            // starts false; sourceSize is optional, so c starts true and changes only if the key
            // is there. An absent offset is forgiven in the test of b below.
            bool a = false, b = false, c = true;
            rect = rectFromString(f->textForKey("frame"), &a);
            offset = pointFromString(f->textForKey("offset"), &b);
            if (f->hasKey("sourceSize")) source = sizeFromString(f->textForKey("sourceSize"), &c);
            if (format == 2) rotated = f->boolForKey("rotated");
            ok = a && (b || !f->hasKey("offset")) && c;
        } else {
            bool a = false, b = true, c = true;
            rect = rectFromString(f->textForKey("textureRect"), &a);
            Size sz = sizeFromString(f->textForKey("spriteSize"));
            // When spriteSize is present, its size replaces the one in textureRect and only the
            // origin of that rectangle is kept.
            if (f->hasKey("spriteSize")) rect.size = sz;
            if (f->hasKey("spriteOffset")) offset = pointFromString(f->textForKey("spriteOffset"), &b);
            if (f->hasKey("spriteSourceSize")) source = sizeFromString(f->textForKey("spriteSourceSize"), &c);
            rotated = f->boolForKey("textureRotated");
            ok = a && b && c;
            if (Array* aliases = f->arrayForKey("aliases")) {
                for (Ref* alias : *aliases) {
                    // An alias stores the frame's name and not the frame, so it follows a later
                    // sheet that redefines that name.
                    if (auto* s = dynamic_cast<String*>(alias)) aliases_[s->getString()] = name;
                }
            }
        }
        // Without a usable source size the frame counts as untrimmed. A NaN passes this test
        // unchanged and is caught by the finite checks that follow.
        if (source.width <= 0 || source.height <= 0) source = rect.size;
        if (!ok || !plausibleRect(rect) || !finite(offset.x) || !finite(offset.y) || !finite(source.width) ||
            !finite(source.height) || source.width > kMaxExtent || source.height > kMaxExtent) {
            logWarning("sprite sheet: %s frame \"%s\" has an unreadable rectangle", origin.c_str(),
                       name.c_str());
            continue;
        }
        // A rotated frame occupies its height along the texture's x axis.
        float w = rotated ? rect.size.height : rect.size.width;
        float h = rotated ? rect.size.width : rect.size.height;
        // In a texture 1024 wide, a rotated 100x40 frame at x 984 ends at 984 + 40 = 1024 and
        // fits; unrotated it would end at 1084 and be skipped. The half pixel absorbs fractional
        // values. A placeholder's size says nothing about the real image, so the test is left out
        // for it.
        if (!texture->isPlaceholder() && (rect.origin.x + w > texture->getPixelsWide() + 0.5f ||
                                          rect.origin.y + h > texture->getPixelsHigh() + 0.5f)) {
            logWarning("sprite sheet: %s frame \"%s\" lies outside its %dx%d texture", origin.c_str(),
                       name.c_str(), texture->getPixelsWide(), texture->getPixelsHigh());
            continue;
        }
        // Null comes back only for a null texture, which was ruled out at the top, so the frame is
        // used unchecked.
        SpriteFrame* frame = SpriteFrame::createWithTexture(texture, rect, rotated, offset, source);
        frame->setName(name);
        // A frame already under this name is replaced; whoever still holds the old one keeps it.
        frames_[name] = frame;
        ++added;
    }
    return added;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame || name.empty()) return;
    // A frame that already has a name keeps it, so it can be stored under a further key without
    // being renamed.
    if (frame->getName().empty()) frame->setName(name);
    frames_[name] = frame;
}

// A real frame wins over an alias of the same name. One alias step is followed, not a chain, and
// an alias whose frame is gone gives null. The cache keeps its reference, so callers that store
// the result need their own.
SpriteFrame* SpriteFrameCache::spriteFrameByName(const std::string& name) const {
    auto it = frames_.find(name);
    if (it != frames_.end()) return it->second.get();
    auto alias = aliases_.find(name);
    if (alias != aliases_.end()) {
        it = frames_.find(alias->second);
        if (it != frames_.end()) return it->second.get();
    }
    return nullptr;
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    // Aliases that point to this name stay; they resolve to null until a frame of that name is
    // added again.
    frames_.erase(name);
    aliases_.erase(name);
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    std::string full = FileUtils::fullPathForFilename(plist);
    // The cache does not record which sheet a frame came from, so the sheet is read again for its
    // names. If it can no longer be read, nothing is removed.
    RefPtr<Dictionary> dict = full.empty() ? RefPtr<Dictionary>() : Plist::readDictionary(full);
    if (!dict) return;
    if (Dictionary* frames = dict->dictionaryForKey("frames")) {
        for (const std::string& name : frames->allKeys()) frames_.erase(name);
    }
    loadedFiles_.erase(full);
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    for (auto it = frames_.begin(); it != frames_.end();) {
        // A count of 1 is the map's own reference. Aliases are swept second because they depend on
        // which frames survived.
        if (it->second->getReferenceCount() == 1)
            it = frames_.erase(it);
        else
            ++it;
    }
    for (auto it = aliases_.begin(); it != aliases_.end();) {
        if (!frames_.count(it->second))
            it = aliases_.erase(it);
        else
            ++it;
    }
    loadedFiles_.clear();
}

void SpriteFrameCache::removeSpriteFrames() {
    frames_.clear();
    aliases_.clear();
    loadedFiles_.clear();
}

}  // namespace engine
