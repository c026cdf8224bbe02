/*
 * Creates menus that carry this class's own touch priority and swallow flag. Both create forms and
 * init pass through initWithItemsAndRegistration, so an empty menu gets the same values as a
 * filled one.
 */
#include "widgets/ScrollMenu.h"

#include <cstdarg>

#include "engine/director/Director.h"
#include "engine/input/TouchDispatcher.h"

bool ScrollMenu::init() {
    return initWithItemsAndRegistration({});
}

// The engine's menu set-up gives every menu the ordinary registration; ours is set after it.
bool ScrollMenu::initWithItemsAndRegistration(const std::vector<engine::MenuItem*>& items) {
    if (!initWithItems(items)) return false;
    touchPriority_ = kTouchPriority;
    swallowsTouches_ = kSwallowsTouches;
    return true;
}

ScrollMenu* ScrollMenu::create(engine::MenuItem* first, ...) {
    std::vector<engine::MenuItem*> items;
    va_list args;
    va_start(args, first);
    // Stops at the first null, so a null item in the middle silently drops those after it.
    for (engine::MenuItem* item = first; item; item = va_arg(args, engine::MenuItem*)) items.push_back(item);
    va_end(args);
    return createWithItems(items);
}

ScrollMenu* ScrollMenu::createWithItems(const std::vector<engine::MenuItem*>& items) {
    ScrollMenu* menu = new ScrollMenu();
    return engine::createAutoreleased(menu, menu->initWithItemsAndRegistration(items));
}

// Passes the class constants, not touchPriority_ and swallowsTouches_, so changing those fields
// later does not alter what is registered here.
void ScrollMenu::registerWithTouchDispatcher() {
    engine::Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority,
                                                                               kSwallowsTouches);
}
