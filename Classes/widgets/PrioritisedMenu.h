#pragma once

#include <cstdarg>
#include <vector>

#include "engine/ui/Menu.h"

// The engine's menu registered at a touch priority of its own, with or without
// swallowing: the one way the game's menus differ from it. The layer registers
// at the priority and swallow flag set here, so nothing else needs overriding.
template <class Derived, int Priority, bool Swallows>
class PrioritisedMenu : public engine::Menu {
  public:
    static constexpr int kTouchPriority = Priority;
    static constexpr bool kSwallowsTouches = Swallows;

    // Items ending with a null.
    static Derived* create(engine::MenuItem* first, ...) {
        std::vector<engine::MenuItem*> items;
        va_list args;
        va_start(args, first);
        for (engine::MenuItem* item = first; item; item = va_arg(args, engine::MenuItem*)) items.push_back(item);
        va_end(args);
        return createWithItems(items);
    }
    static Derived* createWithItems(const std::vector<engine::MenuItem*>& items) {
        Derived* menu = new Derived();
        return engine::createAutoreleased(menu, menu->initWithItems(items));
    }

    bool init() override { return initWithItems({}); }
    // The engine's set-up gives every menu the ordinary registration; ours is set after it.
    bool initWithItems(const std::vector<engine::MenuItem*>& items) {
        if (!engine::Menu::initWithItems(items)) return false;
        touchPriority_ = kTouchPriority;
        swallowsTouches_ = kSwallowsTouches;
        return true;
    }
};
