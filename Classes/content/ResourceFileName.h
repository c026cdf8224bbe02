#pragma once

#include <string>

// File and folder names that arrive from the server in "MapList.plist"
// ("ResourceNames", "FolderName", "IconName") become parts of local paths, so
// each must name one entry inside its own folder.
class ResourceFileName {
  public:
    // False, with a log line naming `what` and the name, for an empty name, a
    // name with "/" or "..", and "." itself.
    static bool isSafe(const std::string& name, const char* what);
};
