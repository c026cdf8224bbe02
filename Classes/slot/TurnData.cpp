/*
 * Builds the reels' rows with their stop delays and finds a slot by the space it holds at the
 * moment, not by its index. Lookups by symbol and space changes go through getIconDataWithRow, so
 * a reel number outside 1 to 5 gives null, false or no change.
 */
#include "slot/TurnData.h"

bool TurnData::init() {
    float delay = 1.5f;
    for (int k = 1; k <= kReels; ++k) {
        if (k >= 2) delay += static_cast<float>(k - 2) * 0.2f;
        rows[k - 1] = RowData::create();
        rows[k - 1]->setStopDelay(delay);
    }
    return true;
}

IconData* TurnData::getIconDataWithRow(int k, IconSpace space) const {
    RowData* row = getRow(k);
    if (!row) return nullptr;
    for (int i = 0; i < RowData::kSlots; ++i) {
        IconData* slot = row->getIconData(i);
        if (slot->getSpace() == space) return slot;
    }
    return nullptr;
}

bool TurnData::compareIconNumber(int k, IconNumber number, IconSpace space) const {
    IconData* slot = getIconDataWithRow(k, space);
    return slot && slot->getNumber() == number;
}

bool TurnData::isExistNameWithRow(int k, IconNumber number) const {
    for (int s = IconSpaceAbove; s <= IconSpaceRow3; ++s) {
        if (compareIconNumber(k, number, static_cast<IconSpace>(s))) return true;
    }
    return false;
}

// If two slots hold the same space, the lookup returns the lower index, so a shift should free
// `to` before filling it.
void TurnData::changeSpaceWithRow(int k, IconSpace from, IconSpace to) {
    if (IconData* slot = getIconDataWithRow(k, from)) slot->setSpace(to);
}

void TurnData::setAllRowInvalid() {
    for (int k = 1; k <= kReels; ++k) {
        RowData* row = getRow(k);
        row->setFeeding(false);
        for (int i = 0; i < RowData::kSlots; ++i) row->getIconData(i)->setFromStrip(false);
    }
}
