/*
 * Holds a symbol's number, least winning count, restriction and multiplier texts, and can be reset
 * to an empty definition or made a deep copy of another one.
 */
#include "slot/IconObject.h"

#include "engine/base/String.h"

IconObject::IconObject()
    : multipleArrayForApearNum_(engine::RefPtr<engine::Array>::adopt(new engine::Array())) {}

IconObject* IconObject::create() {
    auto* icon = new IconObject();
    return engine::createAutoreleased(icon, icon->init(IconNone));
}

IconObject* IconObject::createWithNumber(IconNumber number) {
    auto* icon = new IconObject();
    return engine::createAutoreleased(icon, icon->init(number));
}

bool IconObject::init(IconNumber number) {
    number_ = number;
    multipleArrayForApearNum_->removeAllObjects();
    leastAppearNumForWin_ = 0;
    restricted_ = false;
    return true;
}

bool IconObject::init(IconObject* other) {
    if (!other) return false;
    // Without this check, copying an object onto itself would empty its own list before reading
    // it.
    if (other == this) return true;
    number_ = other->number_;
    leastAppearNumForWin_ = other->leastAppearNumForWin_;
    restricted_ = other->restricted_;
    multipleArrayForApearNum_->removeAllObjects();
    for (engine::Ref* item : *other->multipleArrayForApearNum_) {
        // The cast is unchecked, so the list may hold nothing but engine::String objects, as
        // addMultiple ensures.
        auto* text = static_cast<engine::String*>(item);
        multipleArrayForApearNum_->addObject(engine::String::create(text->getString()));
    }
    return true;
}

void IconObject::addMultiple(const std::string& text) {
    multipleArrayForApearNum_->addObject(engine::String::create(text));
}

std::string IconObject::multipleTextAt(int index) const {
    // With a least count of 3 and two texts, count 5 asks for index 2 and gets the empty text; a
    // negative index does too.
    if (index < 0 || static_cast<size_t>(index) >= multipleArrayForApearNum_->count()) return std::string();
    return static_cast<engine::String*>(multipleArrayForApearNum_->objectAtIndex(index))->getString();
}
