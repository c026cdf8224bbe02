#pragma once

#include <functional>

#include "engine/2d/Node.h"

namespace engine {

// A button inside a Menu. It fires (calls its callback with itself) when the
// menu sees a touch end on it; a disabled item never fires.
class MenuItem : public Node {
  public:
    using Callback = std::function<void(Ref* sender)>;
    static MenuItem* create(Callback callback = nullptr);
    bool initWithCallback(Callback callback);
    const char* getClassName() const override { return "MenuItem"; }

    void setCallback(Callback callback) { callback_ = std::move(callback); }
    virtual void activate();
    virtual void selected() { selected_ = true; }
    virtual void unselected() { selected_ = false; }
    virtual void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    bool isSelected() const { return selected_; }
    // The item's box in its parent's space.
    Rect rect() const { return boundingBox(); }

  protected:
    Callback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

}  // namespace engine
