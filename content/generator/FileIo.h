#pragma once

#include <filesystem>
#include <string>

// Whole-file reads and writes for the content trees. A write leaves a file
// whose bytes are already right untouched, so the build sees no change when
// there is none.
class FileIo {
  public:
    static bool read(const std::filesystem::path& p, std::string& out);
    static bool writeIfChanged(const std::filesystem::path& p, const std::string& bytes);
};
