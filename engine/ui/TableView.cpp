/*
 * Keeps child cells for the part of the list inside the window and reuses the others. reloadData()
 * turns the data source's count and sizes into running sums in positions_, which lookups from
 * index to place and from point to index then read. Scrolling arrives through didScroll(), where
 * layoutVisibleCells() recycles cells that left the span and fetches those that entered it. A cell
 * thus moves between used_ (in the container) and free_ (waiting for dequeueCell()). The touch
 * handlers follow one touched_ cell until the touch scrolls or ends.
 */
#include "engine/ui/TableView.h"

#include <algorithm>

#include "engine/input/Touch.h"

namespace engine {

TableView* TableView::create(TableViewDataSource* dataSource, const Size& viewSize) {
    auto* t = new TableView();
    return createAutoreleased(t, t->initWithDataSource(dataSource, viewSize));
}

bool TableView::initWithDataSource(TableViewDataSource* dataSource, const Size& viewSize) {
    initWithViewSize(viewSize, nullptr);
    dataSource_ = dataSource;
    // The axis and the container must be in place before reloadData(), which measures along the
    // one and fills the other.
    direction_ = Direction::Vertical;
    reloadData();
    return true;
}

void TableView::setDelegate(TableViewDelegate* delegate) {
    tableDelegate_ = delegate;
    ScrollView::setDelegate(delegate);
}

void TableView::setVerticalFillOrder(FillOrder order) {
    if (order == fillOrder_) return;
    fillOrder_ = order;
    reloadData();
}

void TableView::recycle(TableViewCell* cell) {
    if (tableDelegate_) tableDelegate_->tableCellWillRecycle(this, cell);
    // free_ takes its reference before removeChild() drops the container's, since used_ holds
    // plain pointers. The delegate is called earlier still, while getIdx() is valid.
    free_.emplace_back(cell);
    cell->reset();
    container_->removeChild(cell, true);
}

void TableView::reloadData() {
    for (TableViewCell* cell : used_) recycle(cell);
    used_.clear();
    touched_ = nullptr;
    count_ = dataSource_ ? dataSource_->numberOfCellsInTableView(this) : 0;
    // One entry more than there are cells: heights 40, 60 and 50 give 0, 40, 100, 150, so cell i
    // spans positions_[i] to positions_[i + 1].
    positions_.assign(count_ + 1, 0);
    float pos = 0;
    for (unsigned i = 0; i < count_; ++i) {
        positions_[i] = pos;
        Size s = dataSource_->tableCellSizeForIndex(this, i);
        pos += vertical() ? s.height : s.width;
    }
    positions_[count_] = pos;
    Size content = vertical() ? Size(viewSize_.width, pos) : Size(pos, viewSize_.height);
    setContentSize(content);
    // Top-down tables start at their first cell, which is at the top.
    if (vertical() && fillOrder_ == FillOrder::TopDown)
        setContentOffset(clamped(minContainerOffset()));
    else
        setContentOffset(clamped(Point(0, 0)));
    layoutVisibleCells();
}

TableViewCell* TableView::dequeueCell() {
    if (free_.empty()) return nullptr;
    RefPtr<TableViewCell> cell = free_.back();
    free_.pop_back();
    // Handed out autoreleased, like a new cell from create().
    cell->retain();
    cell->autorelease();
    return cell.get();
}

TableViewCell* TableView::cellAtIndex(unsigned idx) const {
    for (TableViewCell* c : used_) {
        if (c->getIdx() == idx) return c;
    }
    return nullptr;
}

Point TableView::offsetFromIndex(unsigned idx) const {
    if (idx >= count_) return Point();
    float start = positions_[idx];
    if (!vertical()) return Point(start, 0);
    if (fillOrder_ == FillOrder::TopDown) {
        float total = positions_[count_];
        // y grows upwards and a cell is placed by its lower edge: with heights 40, 60 and 50, cell
        // 0 sits at 150 - 40 = 110 and cell 2 at 0.
        return Point(0, total - positions_[idx + 1]);
    }
    return Point(0, start);
}

int TableView::indexAtContainerPoint(const Point& p) const {
    if (count_ == 0) return -1;
    float along = vertical() ? p.y : p.x;
    if (vertical() && fillOrder_ == FillOrder::TopDown) along = positions_[count_] - along;
    if (along < 0 || along >= positions_[count_]) return -1;
    // Finds the first start beyond the point and steps back one. With 0, 40, 100, 150 the value 40
    // finds entry 2, hence cell 1: a shared edge belongs to the later cell.
    auto it = std::upper_bound(positions_.begin(), positions_.end(), along);
    return static_cast<int>(it - positions_.begin()) - 1;
}

void TableView::updateCellAtIndex(unsigned idx) {
    if (idx >= count_ || !dataSource_) return;
    if (TableViewCell* old = cellAtIndex(idx)) {
        used_.erase(std::find(used_.begin(), used_.end(), old));
        // Recycled before the data source is asked, so dequeueCell() can hand this same cell back.
        recycle(old);
    }
    TableViewCell* cell = dataSource_->tableCellAtIndex(this, idx);
    if (!cell) return;
    cell->setIdx(idx);
    cell->setAnchorPoint(Point(0, 0));
    cell->setPosition(offsetFromIndex(idx));
    if (cell->getParent() != container_) container_->addChild(cell);
    used_.push_back(cell);
}

void TableView::layoutVisibleCells() {
    // Data source and delegate calls below may scroll the table and come back here through
    // didScroll(); laying_ keeps that from changing used_ in mid-loop.
    if (laying_ || !container_ || count_ == 0) return;
    laying_ = true;
    // The visible span of the container along the axis.
    Point off = getContentOffset();
    float scale = getZoomScale();
    float lo, hi;
    if (vertical()) {
        // Converts window distances to container ones: offset -200 at scale 2 in a window 300 high
        // shows 100 to 250.
        lo = -off.y / scale;
        hi = (viewSize_.height - off.y) / scale;
    } else {
        lo = -off.x / scale;
        hi = (viewSize_.width - off.x) / scale;
    }
    auto firstLast = [this, lo, hi](unsigned& first, unsigned& last) {
        int a, b;
        // Both ends are taken just inside the span: the container's own edge
        // belongs to no cell (a top-down list shorter than the window ends there).
        if (vertical()) {
            a = indexAtContainerPoint(Point(0, std::max(0.0f, lo) + 0.001f));
            b = indexAtContainerPoint(Point(0, std::min(positions_[count_] - 0.001f, hi)));
        } else {
            a = indexAtContainerPoint(Point(std::max(0.0f, lo) + 0.001f, 0));
            b = indexAtContainerPoint(Point(std::min(positions_[count_] - 0.001f, hi), 0));
        }
        if (a < 0) a = 0;
        if (b < 0) b = static_cast<int>(count_) - 1;
        // In a top-down table the lower end has the higher index, so the two are sorted.
        first = static_cast<unsigned>(std::min(a, b));
        last = static_cast<unsigned>(std::max(a, b));
    };
    unsigned first = 0, last = 0;
    firstLast(first, last);
    // Leaving cells go first so the fill loop can reuse them. After an erase i stays put, because
    // the next cell slides into its place.
    for (size_t i = 0; i < used_.size();) {
        unsigned idx = used_[i]->getIdx();
        if (idx < first || idx > last || idx >= count_) {
            TableViewCell* c = used_[i];
            used_.erase(used_.begin() + static_cast<std::ptrdiff_t>(i));
            recycle(c);
        } else {
            ++i;
        }
    }
    for (unsigned idx = first; idx <= last && idx < count_; ++idx) {
        if (!cellAtIndex(idx)) updateCellAtIndex(idx);
    }
    laying_ = false;
}

void TableView::didScroll() {
    layoutVisibleCells();
    ScrollView::didScroll();
}

bool TableView::onTouchBegan(Touch* touch) {
    if (!ScrollView::onTouchBegan(touch)) return false;
    touched_ = nullptr;
    int idx = indexAtContainerPoint(container_->convertToNodeSpace(touch->getLocation()));
    if (idx >= 0) {
        touched_ = cellAtIndex(static_cast<unsigned>(idx));
        if (touched_ && tableDelegate_) tableDelegate_->tableCellHighlight(this, touched_.get());
    }
    return true;
}

void TableView::onTouchMoved(Touch* touch) {
    ScrollView::onTouchMoved(touch);
    // Checked after the base handler, so a drag that starts with this move counts. Clearing
    // touched_ makes the unhighlight happen once and keeps the release from being a tap.
    if (touched_ && isTouchMoved()) {
        if (tableDelegate_) tableDelegate_->tableCellUnhighlight(this, touched_.get());
        touched_ = nullptr;
    }
}

void TableView::onTouchEnded(Touch* touch) {
    RefPtr<TableViewCell> cell = touched_;
    touched_ = nullptr;
    // Read before the base handler, which may reset the drag state. The local reference keeps the
    // cell alive through the delegate calls, even if one reloads the table.
    bool tap = !isTouchMoved();
    ScrollView::onTouchEnded(touch);
    if (!cell || !tap) return;
    if (tableDelegate_) {
        tableDelegate_->tableCellUnhighlight(this, cell.get());
        if (isInsideView(touch->getLocation())) tableDelegate_->tableCellTouched(this, cell.get());
    }
}

void TableView::onTouchCancelled(Touch* touch) {
    if (touched_ && tableDelegate_) tableDelegate_->tableCellUnhighlight(this, touched_.get());
    touched_ = nullptr;
    ScrollView::onTouchCancelled(touch);
}

}  // namespace engine
