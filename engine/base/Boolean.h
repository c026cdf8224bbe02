#pragma once

#include "engine/base/Ref.h"

namespace engine {

// A <true/> or <false/> of a property list.
class Boolean : public Ref {
  public:
    static Boolean* create(bool value);
    bool getValue() const { return value_; }
    explicit Boolean(bool value) : value_(value) {}

  private:
    bool value_;
};

}  // namespace engine
