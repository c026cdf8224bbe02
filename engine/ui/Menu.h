#pragma once

#include <vector>

#include "engine/2d/Layer.h"
#include "engine/base/RefPtr.h"
#include "engine/ui/MenuItem.h"

namespace engine {

class Array;

// A layer of MenuItems. It registers for touches at kMenuHandlerPriority (-128)
// and swallows what it claims: a touch that begins on an enabled, visible item
// of a visible, enabled menu. The item under the finger shows as selected; the
// item fires when the touch ends on it. Subclasses that need another priority
// override registerWithTouchDispatcher (or call setTouchPriority).
// Like a layer it fills the design area; it starts at the centre of the screen.
class Menu : public Layer {
  public:
    static constexpr int kMenuHandlerPriority = -128;

    ENGINE_CREATE_FUNC(Menu);
    // Items ending with a null.
    static Menu* create(MenuItem* first, ...);
    static Menu* createWithArray(const Array* items);
    static Menu* createWithItems(const std::vector<MenuItem*>& items);
    bool init() override { return initWithItems({}); }
    bool initWithItems(const std::vector<MenuItem*>& items);
    const char* getClassName() const override { return "Menu"; }

    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }

    void alignItemsVertically(float padding = 5.0f);
    void alignItemsHorizontally(float padding = 5.0f);

    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;
    void onExit() override;

    // The topmost enabled, visible item under a world point.
    MenuItem* itemForTouch(const Point& world) const;

  protected:
    bool enabled_ = true;
    RefPtr<MenuItem> selectedItem_;
    bool tracking_ = false;
};

}  // namespace engine
