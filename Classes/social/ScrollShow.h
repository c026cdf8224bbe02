#pragma once

#include "engine/2d/Layer.h"
#include "engine/ui/ScrollViewDelegate.h"
#include "social/ScrollShowDelegate.h"

namespace engine {
class Array;
class ScrollView;
}  // namespace engine

// The hub's horizontal strip of player avatars with their names. Each
// showPlayerArray() builds a new scroll view (397.5 × 48 at (70, 240)) over a
// content node that starts 430 × 50 and grows to the last avatar; avatar i
// sits at x = 24 + 50 i. A tap on avatar i reports i.
//
// Decision: hiddenScrollView() is remembered, so a list that arrives while
// the strip is hidden (a panel is open) stays hidden until it is shown again.
class ScrollShow : public engine::Layer, public engine::ScrollViewDelegate {
  public:
    ENGINE_CREATE_FUNC(ScrollShow)
    const char* getClassName() const override { return "ScrollShow"; }

    void initScrollShow(ScrollShowDelegate* delegate) { delegate_ = delegate; }
    // `flag` has no effect.
    void showPlayerArray(engine::Array* players, bool flag);
    void RemoveScrollShow();
    void hiddenScrollView(bool hidden);
    void userInfoBtn(engine::Ref* sender);

    engine::ScrollView* getScrollView() const { return scrollView_; }
    engine::Node* getContentNode() const { return content_; }

    static constexpr int kScrollViewTag = 1;
    static constexpr float kFirstX = 24;
    static constexpr float kStepX = 50;

  private:
    ScrollShowDelegate* delegate_ = nullptr;
    engine::ScrollView* scrollView_ = nullptr;
    engine::Node* content_ = nullptr;
    bool hidden_ = false;
};
