#pragma once

#include <string>

// The one place where the slot classes turn a bare machine file name into a
// path, so that the no-argument loaders follow the machine being played
// (PathHandler, with the fallback to the packaged copy).
class SlotResourcePath {
  public:
    static std::string pathWithFileName(const std::string& name);
    // Machine 1 reads its probability file from the writable directory, where
    // the login downloads it; other machines resolve it like any machine file.
    static std::string probabilityFilePath();
};
