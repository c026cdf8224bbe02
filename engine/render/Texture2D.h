#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

// An image in memory: RGBA8, premultiplied alpha, rows from the top. The back
// end keeps its own GPU copy keyed by this object and is told when the pixels
// change or the texture dies (see Renderer::textureChanged).
class Texture2D : public Ref {
public:
    // PNG files; a missing or corrupt file gives null and a log line.
    static Texture2D* createWithImageFile(const std::string& path);
    static Texture2D* createWithPixels(int width, int height, std::vector<uint8_t> rgbaPremultiplied);
    // The visible stand-in for a missing image: a magenta and black checker.
    static Texture2D* createPlaceholder(int width, int height);

    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    std::vector<uint8_t>& mutablePixels() { return pixels_; }
    const std::string& getPath() const { return path_; }
    void setPath(const std::string& path) { path_ = path; }
    bool isPlaceholder() const { return placeholder_; }
    // Render targets: true while a renderer owns the pixels on the GPU side.
    bool isRenderTarget() const { return renderTarget_; }
    void setRenderTarget(bool value) { renderTarget_ = value; }
    // Bumped by whoever changes the pixels, so back ends re-upload.
    uint64_t generation() const { return generation_; }
    void markChanged() { ++generation_; }

    // Back-end slot for its GPU copy.
    void* rendererHandle = nullptr;

    Texture2D() = default;
    ~Texture2D() override;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> pixels_;
    std::string path_;
    bool placeholder_ = false;
    bool renderTarget_ = false;
    uint64_t generation_ = 1;
};

}  // namespace engine
