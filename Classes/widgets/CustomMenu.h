#pragma once

#include "widgets/PrioritisedMenu.h"

// A menu that yields to ordinary menus (the machine strip): asked after them, swallowing what it claims.
// Touch priority -1.
class CustomMenu : public PrioritisedMenu<CustomMenu, -1, true> {
  public:
    ENGINE_CREATE_FUNC(CustomMenu)
    using PrioritisedMenu::create;
    const char* getClassName() const override { return "CustomMenu"; }
};
