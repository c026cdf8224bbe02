#pragma once

#include <string>

// One machine's download state in the download queue's table.
struct MapResourceProperty {
    int mapLevel = 0;
    int resourceCount = 0;
    // Never above resourceCount; the machine is complete when they are equal.
    int downloadedCount = 0;
    std::string unlockNeedLevel;
    bool needDownload = false;
};
