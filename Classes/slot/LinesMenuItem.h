#pragma once

#include <functional>
#include <string>

#include "engine/base/Dictionary.h"
#include "engine/base/Ref.h"

// One line-selection button of "Lines.plist" ("lines_menu_item" + i). Image
// paths are resolved for the machine being played; the position is a point
// text in layout space.
class LinesMenuItem : public engine::Ref {
  public:
    // Turns an image name into the path used to load it.
    using Resolver = std::function<std::string(const std::string&)>;

    // Images resolve for the machine being played.
    static LinesMenuItem* create(engine::Dictionary* entry);
    static LinesMenuItem* create(engine::Dictionary* entry, const Resolver& resolve);
    bool init(engine::Dictionary* entry, const Resolver& resolve);

    const std::string& getItemLines() const { return itemLines_; }
    int getLinesValue() const { return linesValue_; }
    int getLinesTag() const { return linesTag_; }
    const std::string& getItemNormal() const { return itemNormal_; }
    const std::string& getItemDisabled() const { return itemDisabled_; }
    const std::string& getItemSelected() const { return itemSelected_; }
    const std::string& getItemPosition() const { return itemPosition_; }
    int getItemTag() const { return itemTag_; }
    int getItemBrotherTag() const { return itemBrotherTag_; }

    LinesMenuItem() = default;

  private:
    std::string itemLines_;
    int linesValue_ = 0;
    int linesTag_ = 0;
    std::string itemNormal_;
    std::string itemDisabled_;
    std::string itemSelected_;
    std::string itemPosition_;
    int itemTag_ = 0;
    int itemBrotherTag_ = 0;
};
