#pragma once

#include "widgets/PrioritisedMenu.h"

// Buttons that must win over every ordinary menu (priority -128): the exit dialog, the rating prompt, the
// PayPal panel, the new-version alert. Asked before them and swallowing. Touch priority -129.
class BlockMenu : public PrioritisedMenu<BlockMenu, -129, true> {
  public:
    ENGINE_CREATE_FUNC(BlockMenu)
    using PrioritisedMenu::create;
    const char* getClassName() const override { return "BlockMenu"; }
};
