#pragma once

#include <vector>

#include "engine/ui/MenuItem.h"

namespace engine {

// Cycles through several items; each press shows the next one and then fires.
class MenuItemToggle : public MenuItem {
  public:
    // Items ending with a null.
    static MenuItemToggle* createWithCallback(Callback callback, MenuItem* first, ...);
    static MenuItemToggle* createWithItems(Callback callback, const std::vector<MenuItem*>& items);
    ~MenuItemToggle() override;
    const char* getClassName() const override { return "MenuItemToggle"; }

    void addSubItem(MenuItem* item);
    const std::vector<MenuItem*>& getSubItems() const { return items_; }
    unsigned getSelectedIndex() const { return index_; }
    void setSelectedIndex(unsigned index);
    MenuItem* selectedItem() const { return items_.empty() ? nullptr : items_[index_]; }

    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

  private:
    std::vector<MenuItem*> items_;
    unsigned index_ = 0;
    MenuItem* shown_ = nullptr;
};

}  // namespace engine
