/*
 * Scrolls a container node behind a fixed window; the scroll offset is simply the container's
 * position. A touch stops any running motion, a drag past a threshold moves the container, and
 * release starts a glide that slows down and then settles inside the limits. Direct moves go
 * through moveContainer, which tells the delegate, while animated ones run as an action with a
 * scheduled callback reporting alongside. Drawing is clipped to the window.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/CallFunc.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/Sequence.h"
#include "engine/director/Director.h"
#include "engine/input/Touch.h"

namespace engine {

namespace {
// Each glide call keeps 95% of the velocity and the glide ends once both axes are below
// kStopSpeed: from 10 units per call that takes 59 reductions.
constexpr float kDeceleration = 0.95f;
constexpr float kStopSpeed = 0.5f;
// The tag lets a new touch or a new animated move stop the one in progress.
constexpr int kSettleActionTag = 0x5c011;
const char* const kGlideKey = "scrollview.glide";
}  // namespace

ScrollView* ScrollView::create(const Size& viewSize, Node* container) {
    auto* v = new ScrollView();
    return createAutoreleased(v, v->initWithViewSize(viewSize, container));
}

bool ScrollView::initWithViewSize(const Size& viewSize, Node* container) {
    Layer::init();
    viewSize_ = viewSize;
    touchPriority_ = 0;
    swallowsTouches_ = false;
    touchEnabled_ = true;
    setContainer(container ? container : Layer::create());
    return true;
}

void ScrollView::setViewSize(const Size& size) {
    viewSize_ = size;
}

void ScrollView::addChild(Node* child, int zOrder, int tag) {
    // Content added to the view goes into the container, as scrolling content should.
    if (container_ && child != container_)
        container_->addChild(child, zOrder, tag);
    else
        Node::addChild(child, zOrder, tag);
}

void ScrollView::setContainer(Node* container) {
    if (!container || container == container_) return;
    if (container_) Node::removeChild(container_, true);
    container_ = container;
    // With the anchor in force at (0, 0), the position is the container's bottom left corner at
    // any scale, which the offset limits rely on.
    container_->ignoreAnchorPointForPosition(false);
    container_->setAnchorPoint(Point(0, 0));
    Node::addChild(container_, 0, container_->getTag());
    contentSize_ = container_->getContentSize();
    setContentOffset(Point(0, 0));
}

void ScrollView::setContentSize(const Size& size) {
    contentSize_ = size;
    if (container_) container_->setContentSize(size);
}

Point ScrollView::getContentOffset() const {
    return container_ ? container_->getPosition() : Point();
}

float ScrollView::getZoomScale() const {
    return container_ ? container_->getScale() : 1.0f;
}

void ScrollView::setZoomScale(float scale) {
    // A zero or negative scale is ignored.
    if (!container_ || scale <= 0) return;
    container_->setScale(scale);
    if (delegate_) delegate_->scrollViewDidZoom(this);
}

Point ScrollView::maxContainerOffset() const {
    return Point(0, 0);
}

Point ScrollView::minContainerOffset() const {
    float s = getZoomScale();
    Size c = container_ ? container_->getContentSize() : Size();
    // At this offset the content's top right corner meets the window's. A window 300 high over
    // content 500 high at scale 2 gives -700, so y may run from -700 to 0.
    return Point(viewSize_.width - c.width * s, viewSize_.height - c.height * s);
}

Point ScrollView::clamped(const Point& offset) const {
    Point lo = minContainerOffset(), hi = maxContainerOffset();
    // A container smaller than the window rests against the window's top left.
    float x = lo.x > hi.x ? hi.x : std::min(hi.x, std::max(lo.x, offset.x));
    // Content 200 high in a window of 300 gives lo.y = 100 and hi.y = 0, so y is fixed at 100 and
    // the content fills 100 to 300. Content 500 high has the range -200 to 0, and an offset of 50
    // becomes 0.
    float y = lo.y > hi.y ? lo.y : std::min(hi.y, std::max(lo.y, offset.y));
    return Point(x, y);
}

void ScrollView::didScroll() {
    if (delegate_) delegate_->scrollViewDidScroll(this);
}

void ScrollView::moveContainer(const Point& offset) {
    if (!container_) return;
    container_->setPosition(offset);
    didScroll();
}

void ScrollView::setContentOffset(const Point& offset, bool animated) {
    if (animated) {
        setContentOffsetInDuration(offset, 0.15f);
        return;
    }
    // A bounceable view may be placed beyond its limits.
    Point target = bounceable_ ? offset : clamped(offset);
    moveContainer(target);
}

void ScrollView::setContentOffsetInDuration(const Point& offset, float seconds) {
    if (!container_) return;
    // Two move actions at once would both set the container's position.
    container_->stopActionByTag(kSettleActionTag);
    auto* move =
        Sequence::create(MoveTo::create(seconds, offset), CallFunc::create([this] { didScroll(); }), nullptr);
    move->setTag(kSettleActionTag);
    container_->runAction(move);
    // Listeners follow the glide frame by frame.
    const double interval = Director::getInstance()->getAnimationInterval();
    // Rounded up so that a partial last frame is covered: 0.15 s at an interval of 1/30 s is 4.5,
    // giving 5.
    const auto frames = static_cast<unsigned>(std::ceil(seconds / interval));
    schedule([this](float) { didScroll(); }, "scrollview.follow", 0, frames, 0);
}

bool ScrollView::isInsideView(const Point& world) const {
    Point local = convertToNodeSpace(world);
    return Rect(0, 0, viewSize_.width, viewSize_.height).containsPoint(local);
}

bool ScrollView::onTouchBegan(Touch* touch) {
    if (!isRunning() || !isVisibleInTree() || tracking_) return false;
    if (!isInsideView(touch->getLocation())) return false;
    // A finger put down catches the content: both the glide and the settling move would otherwise
    // keep pulling it away during the drag.
    unschedule(kGlideKey);
    if (container_) container_->stopActionByTag(kSettleActionTag);
    tracking_ = true;
    dragging_ = false;
    touchMoved_ = false;
    velocity_ = Point();
    return true;
}

void ScrollView::onTouchMoved(Touch* touch) {
    if (!tracking_ || !container_) return;
    // Points are compared in the view's own space, so the drag follows the finger even when the
    // view is scaled.
    Point now = convertToNodeSpace(touch->getLocation());
    Point before = convertToNodeSpace(touch->getPreviousLocation());
    Point start = convertToNodeSpace(touch->getStartLocation());
    if (!touchMoved_) {
        if (now.distance(start) < kDragThreshold) return;
        touchMoved_ = true;
        dragging_ = true;
        // Measuring from the start makes up for the distance held back by the threshold: if it is
        // first passed 12 units away, the content moves the full 12 and not just the last step.
        before = start;
    }
    Point delta = now - before;
    if (direction_ == Direction::Horizontal) delta.y = 0;
    if (direction_ == Direction::Vertical) delta.x = 0;
    Point next = getContentOffset() + delta;
    if (!bounceable_) next = clamped(next);
    // The last step of the drag becomes the starting velocity of the glide.
    velocity_ = delta;
    moveContainer(next);
}

void ScrollView::onTouchEnded(Touch*) {
    if (!tracking_) return;
    tracking_ = false;
    // A touch that never passed the threshold starts no glide.
    if (dragging_) {
        dragging_ = false;
        schedule([this](float dt) { glide(dt); }, kGlideKey, 0);
    }
}

void ScrollView::onTouchCancelled(Touch* touch) {
    // A cancelled drag ends like a released one, so content pulled past its limits still gets
    // back.
    onTouchEnded(touch);
}

void ScrollView::glide(float) {
    Point off = getContentOffset();
    Point inside = clamped(off);
    bool outside = inside != off;
    // Overshoot is noticed one call late. With a lower limit of -200, an offset of -195 and a
    // velocity of -10, this call moves to -204.5; the next one stops the glide and settle() brings
    // the content back to -200.
    if (outside || (std::fabs(velocity_.x) < kStopSpeed && std::fabs(velocity_.y) < kStopSpeed)) {
        unschedule(kGlideKey);
        settle();
        return;
    }
    velocity_ = velocity_ * kDeceleration;
    moveContainer(off + velocity_);
}

void ScrollView::settle() {
    Point off = getContentOffset();
    Point inside = clamped(off);
    if (inside != off) setContentOffsetInDuration(inside, 0.15f);
}

void ScrollView::visit(Renderer& renderer, const AffineTransform& parentWorld, float parentAlpha) {
    // Returning before pushClip keeps the pushes and pops paired.
    if (!visible_) return;
    AffineTransform world = parentWorld.concat(nodeToParentTransform());
    Point a = world.apply(0, 0), b = world.apply(viewSize_.width, viewSize_.height);
    // Taking the minimum and the absolute difference of two opposite corners keeps the clip's size
    // positive when the view is mirrored by a negative scale.
    renderer.pushClip(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
    Node::visit(renderer, parentWorld, parentAlpha);
    renderer.popClip();
}

}  // namespace engine
