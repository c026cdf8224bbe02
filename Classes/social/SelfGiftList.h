#pragma once

#include "engine/2d/Layer.h"
#include "engine/2d/Sprite.h"
#include "engine/base/Array.h"
#include "engine/base/RefPtr.h"
#include "engine/ui/TableView.h"
#include "engine/ui/TableViewDataSource.h"
#include "engine/ui/TableViewDelegate.h"

class SelfGiftListDelegate;

// The gifts the player has received, reached from the own profile: every
// message of the gift list but the gifts from players (type "3"), as they
// stood when the list opened. One 212 × 48 row each: the type's picture, what
// it was ("A Four-leaf Clover", "500 coins ", …), when and from whom. Rows do
// nothing when touched.
class SelfGiftList : public engine::Layer,
                     public engine::TableViewDataSource,
                     public engine::TableViewDelegate {
  public:
    ENGINE_CREATE_FUNC(SelfGiftList)
    const char* getClassName() const override { return "SelfGiftList"; }

    void SelfGiftListView(SelfGiftListDelegate* delegate, engine::Array* giftList);

    engine::Array* getShown() const { return shown_.get(); }
    engine::TableView* getTable() const { return table_; }

    engine::Size cellSizeForTable(engine::TableView* table) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned idx) override;
    unsigned numberOfCellsInTableView(engine::TableView* table) override;

    enum CellTag { TagCellBackground = 1, TagPicture, TagText, TagTime, TagSender };
    enum ButtonTag { TagClose = 1 };

  private:
    void close();

    SelfGiftListDelegate* delegate_ = nullptr;
    engine::RefPtr<engine::Array> shown_ = engine::RefPtr<engine::Array>(engine::Array::create());
    engine::RefPtr<engine::Sprite> background_;
    engine::TableView* table_ = nullptr;
};
