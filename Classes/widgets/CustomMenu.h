#pragma once

#include <vector>

#include "engine/ui/Menu.h"

// A menu that yields to ordinary menus (the machine strip): asked after them, swallowing what it claims.
// Touch priority -1; only the touch registration differs from the engine's menu.
class CustomMenu : public engine::Menu {
  public:
    static constexpr int kTouchPriority = -1;
    static constexpr bool kSwallowsTouches = true;

    ENGINE_CREATE_FUNC(CustomMenu)
    // Items ending with a null.
    static CustomMenu* create(engine::MenuItem* first, ...);
    static CustomMenu* createWithItems(const std::vector<engine::MenuItem*>& items);
    const char* getClassName() const override { return "CustomMenu"; }

    void registerWithTouchDispatcher() override;
    bool init() override;

  private:
    bool initWithItemsAndRegistration(const std::vector<engine::MenuItem*>& items);
};
