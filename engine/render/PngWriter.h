#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Encodes RGBA8 pixels (rows from the top, straight alpha) as PNG.
class PngWriter {
  public:
    static bool encode(const uint8_t* rgba, int width, int height, std::string& out);
    // The file is replaced atomically; false and a log line on any failure.
    static bool writeFile(const std::string& path, const uint8_t* rgba, int width, int height);
    // Decodes any PNG into RGBA8 with straight alpha (tests, tools).
    static bool decode(const std::string& bytes, std::vector<uint8_t>& rgba, int& width, int& height);
};

}  // namespace engine
