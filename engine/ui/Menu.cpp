/*
 * Builds a layer of buttons and follows one touch across them. A touch that begins on an item
 * selects it, moves hand the highlight to whatever item is under the finger, and the end of the
 * touch activates the item if it is still there. tracking_ and selectedItem_ carry this state
 * between the touch handlers; selectedItem_ can be null during a touch, when the finger has slid
 * off all items. The align methods lay the children out around the menu's origin.
 */
#include "engine/ui/Menu.h"

#include <cstdarg>

#include "engine/base/Array.h"
#include "engine/director/Director.h"
#include "engine/input/Touch.h"

namespace engine {

Menu* Menu::create(MenuItem* first, ...) {
    std::vector<MenuItem*> items;
    va_list args;
    va_start(args, first);
    // The loop stops only at a null pointer, so a call must end its list with one; a null first
    // item gives an empty menu.
    for (MenuItem* i = first; i; i = va_arg(args, MenuItem*)) items.push_back(i);
    va_end(args);
    return createWithItems(items);
}

Menu* Menu::createWithArray(const Array* items) {
    std::vector<MenuItem*> list;
    if (items) {
        for (Ref* r : *items) {
            // Entries that are not MenuItems are skipped, and a null array gives an empty menu.
            if (auto* i = dynamic_cast<MenuItem*>(r)) list.push_back(i);
        }
    }
    return createWithItems(list);
}

Menu* Menu::createWithItems(const std::vector<MenuItem*>& items) {
    auto* m = new Menu();
    return createAutoreleased(m, m->initWithItems(items));
}

bool Menu::initWithItems(const std::vector<MenuItem*>& items) {
    Layer::init();
    touchPriority_ = kMenuHandlerPriority;
    swallowsTouches_ = true;
    touchEnabled_ = true;
    cascadeOpacity_ = true;
    Size win = Director::getInstance()->getWinSize();
    setPosition(Point(win.width / 2, win.height / 2));
    int z = 0;
    // Rising z puts later items on top, which matches the reverse walk in itemForTouch.
    for (MenuItem* item : items) addChild(item, z++);
    return true;
}

MenuItem* Menu::itemForTouch(const Point& world) const {
    const auto& children = getChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (item && item->isVisible() && item->isEnabled() && item->hitTest(world)) return item;
    }
    return nullptr;
}

bool Menu::onTouchBegan(Touch* touch) {
    // While one finger is tracked a second is refused, so selectedItem_ belongs to a single touch.
    if (tracking_ || !enabled_ || !isRunning() || !isVisibleInTree()) return false;
    MenuItem* item = itemForTouch(touch->getLocation());
    if (!item) return false;
    selectedItem_ = item;
    tracking_ = true;
    item->selected();
    return true;
}

void Menu::onTouchMoved(Touch* touch) {
    if (!tracking_) return;
    MenuItem* item = itemForTouch(touch->getLocation());
    if (item == selectedItem_.get()) return;
    if (selectedItem_) selectedItem_->unselected();
    selectedItem_ = item;
    if (item) item->selected();
}

void Menu::onTouchEnded(Touch* touch) {
    if (!tracking_) return;
    tracking_ = false;
    // The local reference keeps the item alive after the member is cleared; the state is reset
    // before activate() runs a callback that may change the menu.
    RefPtr<MenuItem> item = selectedItem_;
    selectedItem_ = nullptr;
    if (!item) return;
    item->unselected();
    // Fires only if the finger is still on the item and the menu still takes touches.
    if (enabled_ && item->getParent() == this && itemForTouch(touch->getLocation()) == item.get())
        item->activate();
}

void Menu::onTouchCancelled(Touch*) {
    if (!tracking_) return;
    tracking_ = false;
    if (selectedItem_) selectedItem_->unselected();
    selectedItem_ = nullptr;
}

void Menu::onExit() {
    // Leaving the scene in mid-touch must reset this state, or onTouchBegan would refuse later
    // touches.
    if (tracking_) {
        if (selectedItem_) selectedItem_->unselected();
        selectedItem_ = nullptr;
        tracking_ = false;
    }
    Layer::onExit();
}

void Menu::alignItemsVertically(float padding) {
    // Starting at -padding cancels the gap added after the last child. Two items 40 high with
    // padding 5 give 85, so y starts at 42.5 and the centres land at 22.5 and -22.5, first child
    // on top.
    float height = -padding;
    for (Node* child : getChildren()) height += child->getContentSize().height * child->getScaleY() + padding;
    float y = height / 2.0f;
    for (Node* child : getChildren()) {
        float h = child->getContentSize().height * child->getScaleY();
        child->setPosition(Point(0, y - h / 2.0f));
        y -= h + padding;
    }
}

void Menu::alignItemsHorizontally(float padding) {
    // Widths 100 and 50 with padding 10 give 160, so x starts at -80 and the centres land at -30
    // and 55.
    float width = -padding;
    for (Node* child : getChildren()) width += child->getContentSize().width * child->getScaleX() + padding;
    float x = -width / 2.0f;
    for (Node* child : getChildren()) {
        float w = child->getContentSize().width * child->getScaleX();
        child->setPosition(Point(x + w / 2.0f, 0));
        x += w + padding;
    }
}

}  // namespace engine
