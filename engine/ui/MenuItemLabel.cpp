/*
 * Wraps a node as a menu item and shows state on it: scale for pressed, colour for disabled. The
 * scale and colour to return to are saved when the state changes.
 */
#include "engine/ui/MenuItemLabel.h"

namespace engine {

MenuItemLabel* MenuItemLabel::create(Node* label, Callback callback) {
    auto* item = new MenuItemLabel();
    return createAutoreleased(item, item->initWithLabel(label, std::move(callback)));
}

bool MenuItemLabel::initWithLabel(Node* label, Callback callback) {
    initWithCallback(std::move(callback));
    if (!label) return false;
    setLabel(label);
    return true;
}

void MenuItemLabel::setLabel(Node* label) {
    if (label_) removeChild(label_, true);
    label_ = label;
    if (label) {
        // Anchored at the item's origin, the label lines up with the content size taken from it
        // below.
        label->setAnchorPoint(Point(0, 0));
        label->setPosition(Point(0, 0));
        addChild(label);
        setContentSize(label->getContentSize());
        enabledColor_ = label->getColor();
    }
}

void MenuItemLabel::selected() {
    if (!enabled_) return;
    // Saved only on the first call, so a repeated selected() stays at 1.2 times the scale instead
    // of reaching 1.44.
    if (!selected_) originalScale_ = getScale();
    MenuItem::selected();
    setScale(originalScale_ * 1.2f);
}

void MenuItemLabel::unselected() {
    if (!enabled_) return;
    if (selected_) setScale(originalScale_);
    MenuItem::unselected();
}

void MenuItemLabel::setEnabled(bool enabled) {
    // Acts only on a real change; disabling twice would otherwise save the disabled colour as the
    // enabled one.
    if (enabled_ != enabled && label_) {
        if (!enabled) {
            enabledColor_ = label_->getColor();
            label_->setColor(disabledColor_);
        } else {
            label_->setColor(enabledColor_);
        }
    }
    MenuItem::setEnabled(enabled);
}

}  // namespace engine
