#pragma once

#include "widgets/PrioritisedMenu.h"

// Buttons inside scrolling lists. It does not swallow, so the scroll view beneath still
// receives the drag and scrolls. Touch priority 1.
class ScrollMenu : public PrioritisedMenu<ScrollMenu, 1, false> {
  public:
    ENGINE_CREATE_FUNC(ScrollMenu)
    using PrioritisedMenu::create;
    const char* getClassName() const override { return "ScrollMenu"; }
};
