#pragma once

#include <string>

#include "engine/2d/Layer.h"
#include "engine/base/Array.h"
#include "engine/base/RefPtr.h"
#include "engine/ui/TableView.h"
#include "engine/ui/TableViewDataSource.h"
#include "engine/ui/TableViewDelegate.h"

class MessageInfo;

// One page of the mailbox: a vertical table of 200 × 170 filled from the top,
// a 200 × 45 cell per message of the list it is given (the mail manager's own
// array, so what the mailbox does to the list shows on the next rebuild).
//
// A cell: "tablecell_bg.png", the envelope ("mail-no.png" unread, "mail-on.png"
// read), the sender, the subject and the send time; unread cells are yellow
// and cyan, read ones grey. The two pages differ only in the subject line
// (subjectFor) and in whom a touched cell is reported to (cellTouched).
class MessageListPage : public engine::Layer,
                        public engine::TableViewDataSource,
                        public engine::TableViewDelegate {
  public:
    bool initPage(engine::Array* list);
    engine::TableView* getTable() const { return table_; }
    engine::Array* getList() const { return list_.get(); }

    engine::Size cellSizeForTable(engine::TableView* table) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned idx) override;
    unsigned numberOfCellsInTableView(engine::TableView* table) override;
    void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;

    static constexpr float kWidth = 200;
    static constexpr float kHeight = 170;
    static constexpr float kCellHeight = 45;
    // Children of a cell, for whoever looks at one.
    enum CellTag { TagCellBackground = 1, TagEnvelope, TagSender, TagSubject, TagTime };

  protected:
    virtual std::string subjectFor(const MessageInfo& message) const;
    virtual void cellTouched(MessageInfo* message) = 0;

  private:
    engine::RefPtr<engine::Array> list_;
    engine::TableView* table_ = nullptr;
};
