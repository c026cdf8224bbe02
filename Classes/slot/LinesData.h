#pragma once

#include <string>

#include "engine/base/Array.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "slot/LinesItem.h"
#include "slot/LinesMenuItem.h"

// The line buttons and payline pictures of "Lines.plist". The "lines" section is
// read for "lines1" up to one below its entry count: the last entry of that
// section is never a picture, so a machine file carries one spare entry there.
class LinesData : public engine::Ref {
  public:
    static LinesData* create();
    // Reads the file at `path`; the images it names resolve in the file's own folder.
    static LinesData* createWithFile(const std::string& path);
    bool init();
    bool initWithFile(const std::string& path);

    void linesResouce(const std::string& name);
    // Replaces both lists with the content of the file at `path`.
    void linesResouceWithPath(const std::string& path, const LinesItem::Resolver& resolve);

    engine::Array* getLinesMenuItems() const { return menuItems_.get(); }
    engine::Array* getLinesItems() const { return items_.get(); }

    LinesData();

  private:
    engine::RefPtr<engine::Array> menuItems_;
    engine::RefPtr<engine::Array> items_;
};
