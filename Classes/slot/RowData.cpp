/*
 * Fills the reel's four slots with new icons, slot i starting in space i.
 */
#include "slot/RowData.h"

bool RowData::init() {
    for (int i = 0; i < kSlots; ++i) {
        slots[i] = IconData::create();
        slots[i]->setSpace(static_cast<IconSpace>(i));
    }
    return true;
}
