#include "slot/LinesItem.h"

#include "slot/SlotResourcePath.h"

LinesItem* LinesItem::create(engine::Dictionary* entry) {
    auto* item = new LinesItem();
    return engine::createAutoreleased(item, item->init(entry));
}

bool LinesItem::init(engine::Dictionary* entry) {
    if (!entry) return false;
    linesStr_ = entry->textForKey("lines_str");
    linesTag_ = entry->intForKey("lines_tag");
    linesNormal_ = SlotResourcePath::pathWithFileName(entry->textForKey("lines_normal"));
    linesPosition_ = entry->textForKey("lines_position");
    return true;
}
