#pragma once

#include "engine/2d/Layer.h"
#include "engine/ui/ScrollViewDelegate.h"

namespace engine {

// A window of `viewSize` onto a larger container node. Dragging inside the
// window moves the container (along the allowed direction) once the finger
// has moved a few points; on release it glides to a stop, and when it was
// pulled past an edge it settles back inside. Only the window is drawn: the
// container is clipped to it.
//
// The scroll view takes touches at priority 0 without swallowing, so buttons
// inside it (menus at a later priority that do not swallow either) still get
// taps while drags scroll. setTouchEnabled(false) leaves scrolling to the owner
// (setContentOffset). The node's content size is the container's size.
class ScrollView : public Layer {
  public:
    enum class Direction { Horizontal, Vertical, Both };
    // The finger must move this far (design points) before a touch becomes a drag.
    static constexpr float kDragThreshold = 5.0f;

    static ScrollView* create(const Size& viewSize, Node* container = nullptr);
    bool initWithViewSize(const Size& viewSize, Node* container);
    const char* getClassName() const override { return "ScrollView"; }

    const Size& getViewSize() const { return viewSize_; }
    void setViewSize(const Size& size);
    Node* getContainer() const { return container_; }
    void setContainer(Node* container);
    // Sizes the container.
    void setContentSize(const Size& size) override;
    Direction getDirection() const { return direction_; }
    void setDirection(Direction d) { direction_ = d; }
    bool isBounceable() const { return bounceable_; }
    void setBounceable(bool on) { bounceable_ = on; }
    ScrollViewDelegate* getDelegate() const { return delegate_; }
    void setDelegate(ScrollViewDelegate* d) { delegate_ = d; }

    // The container's position; `animated` glides there over 0.15 s.
    void setContentOffset(const Point& offset, bool animated = false);
    void setContentOffsetInDuration(const Point& offset, float seconds);
    Point getContentOffset() const;
    Point minContainerOffset() const;
    Point maxContainerOffset() const;
    bool isDragging() const { return dragging_; }
    bool isTouchMoved() const { return touchMoved_; }
    float getZoomScale() const;
    void setZoomScale(float scale);
    // Whether a world point lies inside the window.
    bool isInsideView(const Point& world) const;

    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;

    void visit(Renderer& renderer, const AffineTransform& parentWorld, float parentAlpha) override;
    void addChild(Node* child, int zOrder, int tag) override;
    using Node::addChild;

  protected:
    virtual void didScroll();
    void moveContainer(const Point& offset);
    Point clamped(const Point& offset) const;
    void glide(float dt);
    void settle();

    Size viewSize_;
    Node* container_ = nullptr;
    Direction direction_ = Direction::Both;
    bool bounceable_ = true;
    bool dragging_ = false;
    bool touchMoved_ = false;
    bool tracking_ = false;
    Point velocity_;
    ScrollViewDelegate* delegate_ = nullptr;
};

}  // namespace engine
