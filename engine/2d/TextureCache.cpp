/*
 * Maps resolved paths to textures so that an image is decoded once and then shared. Loading goes
 * through addImageOrNull, and addImage adds the placeholder on failure. Textures added by hand sit
 * under the key exactly as given, which is why lookup and removal try the resolved path first and
 * then the raw name.
 */
#include "engine/2d/TextureCache.h"

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

namespace engine {

TextureCache* TextureCache::getInstance() {
    static TextureCache* cache = new TextureCache();
    return cache;
}

std::string TextureCache::keyFor(const std::string& name) const {
    std::string full = FileUtils::fullPathForFilename(name);
    // A name that resolves to no file is its own key, so textures added by hand are found through
    // addImage too.
    return full.empty() ? name : full;
}

Texture2D* TextureCache::addImageOrNull(const std::string& name) {
    if (name.empty()) return nullptr;
    std::string key = keyFor(name);
    auto it = textures_.find(key);
    if (it != textures_.end()) return it->second.get();
    Texture2D* t = Texture2D::createWithImageFile(key);
    // Failures are not stored, so the next call tries the file again.
    if (!t) return nullptr;
    textures_[key] = t;
    return t;
}

Texture2D* TextureCache::addImage(const std::string& name) {
    if (Texture2D* t = addImageOrNull(name)) return t;
    logWarning("texture: showing a placeholder for \"%s\"", name.c_str());
    Texture2D* p = Texture2D::createPlaceholder(32, 32);
    // Records the requested name on the placeholder, which otherwise has no link to the image it
    // replaces.
    p->setPath(name);
    return p;
}

void TextureCache::addTexture(Texture2D* texture, const std::string& key) {
    if (texture && !key.empty()) textures_[key] = texture;
}

Texture2D* TextureCache::textureForKey(const std::string& name) const {
    auto it = textures_.find(keyFor(name));
    if (it == textures_.end()) it = textures_.find(name);
    return it == textures_.end() ? nullptr : it->second.get();
}

void TextureCache::removeTexture(Texture2D* texture) {
    // Scans the whole map because one texture may be stored under several keys.
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.get() == texture)
            it = textures_.erase(it);
        else
            ++it;
    }
}

void TextureCache::removeTextureForKey(const std::string& name) {
    // erase returns the number removed; zero means nothing sat under the resolved path.
    if (!textures_.erase(keyFor(name))) textures_.erase(name);
}

void TextureCache::removeUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second->getReferenceCount() == 1)
            it = textures_.erase(it);
        else
            ++it;
    }
}

void TextureCache::removeAllTextures() {
    textures_.clear();
}

}  // namespace engine
