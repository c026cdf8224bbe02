#pragma once

#include "engine/ui/ScrollViewDelegate.h"

namespace engine {

class TableView;
class TableViewCell;

// Hears taps on a TableView's cells (a tap: a touch that did not scroll).
class TableViewDelegate : public ScrollViewDelegate {
  public:
    virtual void tableCellTouched(TableView* table, TableViewCell* cell) { (void)table, (void)cell; }
    virtual void tableCellHighlight(TableView* table, TableViewCell* cell) { (void)table, (void)cell; }
    virtual void tableCellUnhighlight(TableView* table, TableViewCell* cell) { (void)table, (void)cell; }
    virtual void tableCellWillRecycle(TableView* table, TableViewCell* cell) { (void)table, (void)cell; }
};

}  // namespace engine
