#pragma once

#include "engine/base/Array.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "slot/IconNumber.h"
#include "slot/LinesElement.h"
#include "slot/LinesRule.h"

// One evaluated win: a paying payline, the free-play trigger or the bonus trigger.
class ResultElement : public engine::Ref {
  public:
    static ResultElement* create();
    static ResultElement* create(LinesRule* rule, IconNumber number);
    bool init() { return init(nullptr, IconNone); }
    bool init(LinesRule* rule, IconNumber number);

    // The winning payline (not owned); null for scatter and middle-reel bonus results.
    LinesRule* getRule() const { return rule_; }
    void setRule(LinesRule* rule) { rule_ = rule; }
    IconNumber getNumber() const { return number_; }
    void setNumber(IconNumber number) { number_ = number; }
    // Line: the run length from reel 1; free play: the scatter count; bonus: 0.
    int getCount() const { return count_; }
    void setCount(int count) { count_ = count; }
    // Line: multiplier per unit of bet per line; free play: the scatter multiplier; bonus: 0.
    float getMultiple() const { return multiple_; }
    void setMultiple(float multiple) { multiple_ = multiple; }
    // The cells to light (LinesElement), each retained.
    engine::Array* getCells() const { return cells_.get(); }
    void addCell(LinesElement* cell) { cells_->addObject(cell); }

    ResultElement();
    // Copies every field; the copy holds its own list of the same cells.
    ResultElement(const ResultElement& other);

  private:
    LinesRule* rule_ = nullptr;
    IconNumber number_ = IconNone;
    int count_ = 0;
    float multiple_ = 0.0f;
    engine::RefPtr<engine::Array> cells_;
};
