#pragma once

#include <vector>

#include "engine/ui/Menu.h"

// Buttons that must win over every ordinary menu (priority -128): the exit dialog, the rating prompt, the
// PayPal panel, the new-version alert. Asked before them and swallowing. Touch priority -129; only the touch
// registration differs from the engine's menu.
class BlockMenu : public engine::Menu {
  public:
    static constexpr int kTouchPriority = -129;
    static constexpr bool kSwallowsTouches = true;

    ENGINE_CREATE_FUNC(BlockMenu)
    // Items ending with a null.
    static BlockMenu* create(engine::MenuItem* first, ...);
    static BlockMenu* createWithItems(const std::vector<engine::MenuItem*>& items);
    const char* getClassName() const override { return "BlockMenu"; }

    void registerWithTouchDispatcher() override;
    bool init() override;

  private:
    bool initWithItemsAndRegistration(const std::vector<engine::MenuItem*>& items);
};
