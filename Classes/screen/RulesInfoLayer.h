#pragma once

#include "engine/2d/Layer.h"
#include "engine/base/RefPtr.h"

class RulesInfoDelegate;

namespace engine {
class Array;
class Menu;
class MenuItem;
class Sprite;
}  // namespace engine

// The rules pages: a full-screen picture book of the machine's pay table and
// rules, one image per page (the "page_item" entries of
// "RULES_INFO_BACK_GROUND_ARRAY" in "UIRecources.plist"), with previous, next
// and return buttons whose images and places the same file names.
//
// Made with plain construction (not autoreleased); the screen's controller
// adds it (tag 7) and releases it when it removes it.
//
// Decision: a machine without pages shows no page (the empty sprite), both
// page buttons off and the return button on, and logs it.
class RulesInfoLayer : public engine::Layer {
  public:
    enum Tag { TagPage = 1, TagMenu = 2 };
    enum ButtonTag { BtnForward = 1, BtnNext = 2, BtnReturn = 3 };

    explicit RulesInfoLayer(RulesInfoDelegate* delegate);
    ~RulesInfoLayer() override;
    const char* getClassName() const override { return "RulesInfoLayer"; }

    void pageUp();
    void pageDown();
    void returnBack();
    void displayPage(int index);

    int getCurrentPage() const { return current_; }
    int getLastPage() const { return last_; }
    int getPageCount() const;
    engine::Sprite* getPage() const { return page_; }
    engine::MenuItem* getButton(int tag) const;

  private:
    void inspectorNextAndForward();

    RulesInfoDelegate* delegate_ = nullptr;
    engine::RefPtr<engine::Array> pages_;
    int last_ = -1;
    int current_ = 0;
    engine::Sprite* page_ = nullptr;
    engine::Menu* menu_ = nullptr;
};
