/*
 * Stores a cell's column, row and symbol as given, without range checks, so callers must pass
 * valid positions.
 */
#include "slot/LinesElement.h"

LinesElement* LinesElement::create(int column, int row, IconNumber number) {
    auto* element = new LinesElement();
    return engine::createAutoreleased(element, element->init(column, row, number));
}

bool LinesElement::init(int column, int row, IconNumber number) {
    column_ = column;
    row_ = row;
    number_ = number;
    return true;
}
