#pragma once

#include "engine/base/Geometry.h"

namespace engine {

class TableView;
class TableViewCell;

// Supplies a TableView's cells.
class TableViewDataSource {
  public:
    virtual ~TableViewDataSource() = default;
    virtual Size cellSizeForTable(TableView* table) {
        (void)table;
        return Size();
    }
    virtual Size tableCellSizeForIndex(TableView* table, unsigned idx) {
        (void)idx;
        return cellSizeForTable(table);
    }
    // A cell for the index, from table->dequeueCell() when one is free.
    virtual TableViewCell* tableCellAtIndex(TableView* table, unsigned idx) = 0;
    virtual unsigned numberOfCellsInTableView(TableView* table) = 0;
};

}  // namespace engine
