/*
 * Copies one plist entry into a payline picture, passing only the image name through the resolver.
 * A null entry makes init return false before a field is set, and LinesData reports that picture.
 */
#include "slot/LinesItem.h"

#include "slot/SlotResourcePath.h"

LinesItem* LinesItem::create(engine::Dictionary* entry) {
    return create(entry, SlotResourcePath::pathWithFileName);
}

LinesItem* LinesItem::create(engine::Dictionary* entry, const Resolver& resolve) {
    auto* item = new LinesItem();
    return engine::createAutoreleased(item, item->init(entry, resolve));
}

bool LinesItem::init(engine::Dictionary* entry, const Resolver& resolve) {
    if (!entry) return false;
    linesStr_ = entry->textForKey("lines_str");
    linesTag_ = entry->intForKey("lines_tag");
    linesNormal_ = resolve(entry->textForKey("lines_normal"));
    linesPosition_ = entry->textForKey("lines_position");
    return true;
}
