/*
 * Holds a list of items and keeps one of them, shown_, as its child. Activation moves to the next
 * item before the callback runs, and pressed and enabled states are passed on to the sub-items.
 * The list holds its own reference to each item, since those not shown have no place in the tree.
 */
#include "engine/ui/MenuItemToggle.h"

#include <cstdarg>

namespace engine {

MenuItemToggle* MenuItemToggle::createWithCallback(Callback callback, MenuItem* first, ...) {
    std::vector<MenuItem*> items;
    va_list args;
    va_start(args, first);
    for (MenuItem* i = first; i; i = va_arg(args, MenuItem*)) items.push_back(i);
    va_end(args);
    return createWithItems(std::move(callback), items);
}

MenuItemToggle* MenuItemToggle::createWithItems(Callback callback, const std::vector<MenuItem*>& items) {
    auto* t = new MenuItemToggle();
    t->initWithCallback(std::move(callback));
    for (MenuItem* i : items) t->addSubItem(i);
    t->setSelectedIndex(0);
    return createAutoreleased(t, true);
}

MenuItemToggle::~MenuItemToggle() {
    // Balances the retain() in addSubItem.
    for (MenuItem* i : items_) i->release();
}

void MenuItemToggle::addSubItem(MenuItem* item) {
    if (!item) return;
    item->retain();
    items_.push_back(item);
    // The first item is shown at once, so shown_ is set as soon as the list is not empty.
    if (items_.size() == 1) setSelectedIndex(0);
}

void MenuItemToggle::setSelectedIndex(unsigned index) {
    if (items_.empty()) return;
    // An index past the end falls back to the first item.
    if (index >= items_.size()) index = 0;
    index_ = index;
    if (shown_) removeChild(shown_, false);
    shown_ = items_[index];
    shown_->setAnchorPoint(Point(0, 0));
    shown_->setPosition(Point(0, 0));
    addChild(shown_);
    setContentSize(shown_->getContentSize());
}

void MenuItemToggle::activate() {
    if (!enabled_ || items_.empty()) return;
    // With three items index 2 wraps to 0. The callback already sees the new index.
    setSelectedIndex((index_ + 1) % static_cast<unsigned>(items_.size()));
    MenuItem::activate();
}

void MenuItemToggle::selected() {
    MenuItem::selected();
    if (shown_) shown_->selected();
}

void MenuItemToggle::unselected() {
    MenuItem::unselected();
    if (shown_) shown_->unselected();
}

void MenuItemToggle::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    // Hidden items are set too, so the next one shown has the right state.
    for (MenuItem* i : items_) i->setEnabled(enabled);
}

}  // namespace engine
