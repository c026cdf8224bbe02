#pragma once

#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TableViewCell.h"
#include "engine/ui/TableViewDataSource.h"
#include "engine/ui/TableViewDelegate.h"

namespace engine {

// A scroll view of equal or varying cells in one column (vertical) or row
// (horizontal). Only the cells in sight exist as children; the others are
// recycled through dequeueCell(). A vertical table filled from the top shows
// cell 0 at the top and starts scrolled to it.
class TableView : public ScrollView {
  public:
    enum class FillOrder { TopDown, BottomUp };

    static TableView* create(TableViewDataSource* dataSource, const Size& viewSize);
    bool initWithDataSource(TableViewDataSource* dataSource, const Size& viewSize);
    const char* getClassName() const override { return "TableView"; }

    TableViewDataSource* getDataSource() const { return dataSource_; }
    void setDataSource(TableViewDataSource* source) { dataSource_ = source; }
    TableViewDelegate* getTableDelegate() const { return tableDelegate_; }
    // Also the scroll delegate.
    void setDelegate(TableViewDelegate* delegate);
    FillOrder getVerticalFillOrder() const { return fillOrder_; }
    void setVerticalFillOrder(FillOrder order);

    // Drops every cell and asks the data source again.
    void reloadData();
    TableViewCell* dequeueCell();
    // The cell in sight for an index, or null.
    TableViewCell* cellAtIndex(unsigned idx) const;
    void updateCellAtIndex(unsigned idx);
    unsigned numberOfCells() const { return count_; }
    // Where cell `idx` sits in the container.
    Point offsetFromIndex(unsigned idx) const;

    void onTouchEnded(Touch* touch) override;
    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;

  protected:
    void didScroll() override;
    void layoutVisibleCells();
    void recycle(TableViewCell* cell);
    bool vertical() const { return direction_ != Direction::Horizontal; }
    int indexAtContainerPoint(const Point& p) const;

    TableViewDataSource* dataSource_ = nullptr;
    TableViewDelegate* tableDelegate_ = nullptr;
    FillOrder fillOrder_ = FillOrder::BottomUp;
    unsigned count_ = 0;
    std::vector<float> positions_;  // start of each cell along the axis, plus the end
    std::vector<TableViewCell*> used_;
    std::vector<RefPtr<TableViewCell>> free_;
    RefPtr<TableViewCell> touched_;
    bool laying_ = false;
};

}  // namespace engine
