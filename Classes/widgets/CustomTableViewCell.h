#pragma once

#include "engine/ui/TableViewCell.h"

// The cell type of the mail and gift lists. It adds nothing to the engine's
// cell: the lists fill it with their own children, and having a type of our
// own lets them tell their cells apart from anything else in a table.
class CustomTableViewCell : public engine::TableViewCell {
  public:
    ENGINE_CREATE_FUNC(CustomTableViewCell)
    const char* getClassName() const override { return "CustomTableViewCell"; }
};
