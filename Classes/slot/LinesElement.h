#pragma once

#include "engine/base/Ref.h"
#include "slot/IconNumber.h"

// One cell of the window: a payline's cell, or a cell of a scatter or bonus result.
class LinesElement : public engine::Ref {
  public:
    static LinesElement* create(int column, int row, IconNumber number = IconNone);
    bool init(int column, int row, IconNumber number);

    int getColumn() const { return column_; }
    int getRow() const { return row_; }
    // The symbol found here by the latest evaluation; 0 before one.
    IconNumber getNumber() const { return number_; }
    void setNumber(IconNumber number) { number_ = number; }

    LinesElement() = default;

  private:
    int column_ = 0;
    int row_ = 0;
    IconNumber number_ = IconNone;
};
