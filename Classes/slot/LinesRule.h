#pragma once

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "slot/LinesElement.h"

// One payline: five cells walked from element 1 to element 5, and its number.
class LinesRule : public engine::Ref {
  public:
    static LinesRule* create(int linesValue, LinesElement* const cells[5]);
    bool init(int linesValue, LinesElement* const cells[5]);

    // Cells 1 to 5; null for any other index.
    LinesElement* indexOfLines(int i) const { return i >= 1 && i <= 5 ? cells_[i - 1].get() : nullptr; }
    int linesOfRules() const { return linesValue_; }

    LinesRule() = default;
    // The copy shares (retains) the same five cells.
    LinesRule(const LinesRule& other);

  private:
    engine::RefPtr<LinesElement> cells_[5];
    int linesValue_ = 0;
};
