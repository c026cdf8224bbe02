/*
 * Copies one plist entry into a line button, or fails on a null entry before a field is set. Tags,
 * value and position are kept as read; only the images are resolved.
 */
#include "slot/LinesMenuItem.h"

#include "slot/SlotResourcePath.h"

LinesMenuItem* LinesMenuItem::create(engine::Dictionary* entry) {
    return create(entry, SlotResourcePath::pathWithFileName);
}

LinesMenuItem* LinesMenuItem::create(engine::Dictionary* entry, const Resolver& resolve) {
    auto* item = new LinesMenuItem();
    return engine::createAutoreleased(item, item->init(entry, resolve));
}

bool LinesMenuItem::init(engine::Dictionary* entry, const Resolver& resolve) {
    if (!entry) return false;
    itemLines_ = entry->textForKey("item_lines");
    linesValue_ = entry->intForKey("lines_value");
    linesTag_ = entry->intForKey("lines_tag");
    // An image missing from the entry still goes through the resolver, so a resolver must cope
    // with an empty name.
    itemNormal_ = resolve(entry->textForKey("item_normal"));
    itemDisabled_ = resolve(entry->textForKey("item_disabled"));
    itemSelected_ = resolve(entry->textForKey("item_selected"));
    itemPosition_ = entry->textForKey("item_position");
    itemTag_ = entry->intForKey("item_tag");
    itemBrotherTag_ = entry->intForKey("item_brother_tag");
    return true;
}
