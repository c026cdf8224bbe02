#pragma once

#include "engine/2d/Node.h"

namespace engine {

// One row (or column) of a TableView. Cells scrolled out of sight are kept for
// reuse: a data source asks dequeueCell() before making a new one.
class TableViewCell : public Node {
  public:
    static constexpr unsigned kInvalidIndex = 0xffffffffu;
    ENGINE_CREATE_FUNC(TableViewCell);
    bool init() override {
        anchorPoint_ = Point(0, 0);
        return true;
    }
    const char* getClassName() const override { return "TableViewCell"; }

    unsigned getIdx() const { return idx_; }
    void setIdx(unsigned idx) { idx_ = idx; }
    // Called when the cell goes back to the reuse queue.
    virtual void reset() { idx_ = kInvalidIndex; }

  private:
    unsigned idx_ = kInvalidIndex;
};

}  // namespace engine
