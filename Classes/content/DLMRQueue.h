#pragma once

#include <vector>

#include "content/MapResourceProperty.h"
#include "engine/2d/Node.h"

// The machine download queue: one record per downloadable machine of
// "MapList.plist", in list order. One process-wide instance, made on first
// use (the application's constructor) and released by the application's
// destructor.
class DLMRQueue : public engine::Node {
  public:
    static DLMRQueue* shareDefault();
    static void releaseShare();

    // Rebuilds the table from <writable>/MapResource/MapList.plist; an
    // unreadable list leaves the table empty.
    void initResourceProperty();

    const std::vector<MapResourceProperty>& getResourceTable() const { return table_; }
    int getEntryCount() const { return entryCount_; }

    DLMRQueue() = default;
    ~DLMRQueue() override;

  private:
    std::vector<MapResourceProperty> table_;
    int cursor_ = 0;
    int entryCount_ = 0;
    static DLMRQueue* shared_;
};
