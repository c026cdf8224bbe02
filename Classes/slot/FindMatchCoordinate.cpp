/*
 * Turns a cell's column and row into point text on a fixed 160-unit grid: column 2, row 1 gives
 * "{510,410}".
 */
#include "slot/FindMatchCoordinate.h"

#include "slot/LinesElement.h"

std::string FindMatchCoordinate::findCoordinate(LinesElement* cell) {
    if (!cell || cell->getColumn() < 0 || cell->getColumn() > 4 || cell->getRow() < 0 || cell->getRow() > 2) {
        return std::string();
    }
    const int x = 190 + 160 * cell->getColumn();
    const int y = 570 - 160 * cell->getRow();
    return "{" + std::to_string(x) + "," + std::to_string(y) + "}";
}
