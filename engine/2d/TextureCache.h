#pragma once

#include <string>
#include <unordered_map>

#include "engine/base/RefPtr.h"
#include "engine/render/Texture2D.h"

namespace engine {

// Textures by full path, loaded once. A missing or damaged image is logged and
// answered with the placeholder checker, which is not cached, so the file is
// tried again next time (it may have been downloaded meanwhile).
class TextureCache {
  public:
    static TextureCache* getInstance();

    // Resolves `name` with FileUtils::fullPathForFilename.
    Texture2D* addImage(const std::string& name);
    // Null when the file cannot be loaded (no placeholder).
    Texture2D* addImageOrNull(const std::string& name);
    // Keys a texture made elsewhere (render texture, text).
    void addTexture(Texture2D* texture, const std::string& key);
    Texture2D* textureForKey(const std::string& name) const;
    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& name);
    // Drops the textures nothing else holds.
    void removeUnusedTextures();
    void removeAllTextures();
    size_t count() const { return textures_.size(); }

  private:
    std::string keyFor(const std::string& name) const;
    std::unordered_map<std::string, RefPtr<Texture2D>> textures_;
};

}  // namespace engine
