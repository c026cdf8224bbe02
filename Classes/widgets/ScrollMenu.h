#pragma once

#include <vector>

#include "engine/ui/Menu.h"

// Buttons inside scrolling lists. It does not swallow, so the scroll view beneath still
// receives the drag and scrolls.
// Touch priority 1; only the touch registration differs from the engine's menu.
class ScrollMenu : public engine::Menu {
  public:
    static constexpr int kTouchPriority = 1;
    static constexpr bool kSwallowsTouches = false;

    ENGINE_CREATE_FUNC(ScrollMenu)
    // Items ending with a null.
    static ScrollMenu* create(engine::MenuItem* first, ...);
    static ScrollMenu* createWithItems(const std::vector<engine::MenuItem*>& items);
    const char* getClassName() const override { return "ScrollMenu"; }

    void registerWithTouchDispatcher() override;
    bool init() override;

  private:
    bool initWithItemsAndRegistration(const std::vector<engine::MenuItem*>& items);
};
