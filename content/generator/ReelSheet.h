#pragma once

#include <filesystem>
#include <set>

// A machine's reel sheet "TurnPicture.plist" with "TurnPicture.png": the
// thirteen symbol frames 150 px square on a grid, in the sprite-sheet format
// the engine's frame cache reads ("frames" and "metadata", format 2).
class ReelSheet {
  public:
    // Writes both files into `dir` (only where their bytes change) and adds them to `produced`.
    static bool write(const std::filesystem::path& dir, int machine,
                      std::set<std::filesystem::path>& produced);
};
