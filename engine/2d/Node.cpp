/*
 * Runs the scene tree: ownership of children, their drawing order, transforms and opacity derived
 * from parents, and the enter and exit calls that switch timers and actions on and off. Adding a
 * child retains and links it, and under a running parent it enters at once; detaching exits,
 * unlinks and releases it. Sorting is lazy: adding and reordering mark the list dirty, and visit
 * or getChildren sorts it before use. Timers and actions are held by the director's scheduler and
 * action manager under the node's pointer, so the destructor has to clear them.
 */
#include "engine/2d/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/BlockPool.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/director/Scheduler.h"

namespace engine {

namespace {
// Shared by all nodes and raised on each add or reorder, so a later arrival has a higher number
// and is drawn after siblings of equal z.
uint64_t nextArrival = 0;

BlockPool& nodePool() {
    // Never destroyed: nodes may still be released while statics are torn down.
    static BlockPool* pool = new BlockPool(64, 2048, 256 * 1024);
    return *pool;
}
}  // namespace

void* Node::operator new(size_t size) {
    if (!kUseBlockPools) return ::operator new(size);
    return nodePool().allocate(size);
}

// Because the destructor is virtual, `size` is that of the object's real class, the same value
// operator new received, so the block goes back under the size it was allocated with.
void Node::operator delete(void* p, size_t size) noexcept {
    if (!kUseBlockPools) {
        ::operator delete(p);
        return;
    }
    nodePool().deallocate(p, size);
}

Node::Node()
    : visible_(true),
      ignoreAnchor_(false),
      cascadeOpacity_(false),
      running_(false),
      updateScheduled_(false),
      reorderDirty_(false) {}

Node::~Node() {
    // Asks for an existing director only, so that destroying a node during shutdown does not bring
    // a new one to life.
    if (Director* d = Director::getInstanceIfExists()) {
        d->getActionManager()->removeAllActionsFromTarget(this);
        d->getScheduler()->unscheduleAllForTarget(this);
    }
    for (Node* child : children_) {
        // A child that someone else retains outlives this node, so its parent pointer must not be
        // left dangling.
        child->parent_ = nullptr;
        child->release();
    }
}

void Node::addChild(Node* child) {
    // A null child is passed on with placeholder values, and the three-argument overload rejects
    // it.
    addChild(child, child ? child->zOrder_ : 0, child ? child->getTag() : -1);
}

void Node::addChild(Node* child, int zOrder) {
    addChild(child, zOrder, child ? child->getTag() : -1);
}

void Node::addChild(Node* child, int zOrder, int tag) {
    if (!child || child == this) return;
    if (child->parent_) {
        // Silently re-parenting would leave the old parent drawing a stale pointer; refuse loudly instead.
        logWarning("node: addChild of a node that already has a parent (tag %d); remove it first", tag);
        return;
    }
    child->retain();
    child->tag_ = tag;
    child->zOrder_ = zOrder;
    child->orderOfArrival_ = ++nextArrival;
    child->parent_ = this;
    children_.push_back(child);
    reorderDirty_ = true;
    // Comes last because the enter handlers may look at the parent, the tag or the siblings, which
    // must be in place by then.
    if (running_) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

// Looks at direct children only. With duplicate tags the first in the current list order wins, and
// that order may not be sorted yet.
Node* Node::getChildByTag(int tag) const {
    for (Node* child : children_) {
        if (child->tag_ == tag) return child;
    }
    return nullptr;
}

const std::vector<Node*>& Node::getChildren() const {
    sortChildrenIfNeeded();
    return children_;
}

void Node::sortChildrenIfNeeded() const {
    if (!reorderDirty_) return;
    reorderDirty_ = false;
    std::vector<Node*>& list = children_;
    // Children with (z, arrival) of (0, 5), (0, 3) and (-1, 9) end up as (-1, 9), (0, 3), (0, 5).
    std::stable_sort(list.begin(), list.end(), [](const Node* a, const Node* b) {
        if (a->zOrder_ != b->zOrder_) return a->zOrder_ < b->zOrder_;
        return a->orderOfArrival_ < b->orderOfArrival_;
    });
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (Node* parent = parent_) parent->removeChild(this, cleanup);
}

// The exit handlers and cleanup run while the child is still linked, so they can reach its parent.
// `index` is a hint that saves a search when the list has not changed.
void Node::detachChild(Node* child, size_t index, bool cleanup) {
    if (running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    // The tree may have changed during onExit; find the child again.
    std::vector<Node*>& list = children_;
    auto it = index < list.size() && list[index] == child ? list.begin() + static_cast<std::ptrdiff_t>(index)
                                                          : std::find(list.begin(), list.end(), child);
    // A handler has already removed the child, and that nested call released it. Releasing again
    // would drop a reference this node no longer holds.
    if (it == list.end()) return;
    list.erase(it);
    child->parent_ = nullptr;
    child->release();
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child) return;
    std::vector<Node*>& list = children_;
    auto it = std::find(list.begin(), list.end(), child);
    if (it == list.end()) return;
    detachChild(child, static_cast<size_t>(it - list.begin()), cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // Detach from a copy: exit handlers of the children may add or remove siblings.
    std::vector<Node*> old;
    // After the swap children_ is empty: a child added by an exit handler stays in the new list,
    // and a handler that tries to remove an old sibling finds nothing to remove.
    old.swap(children_);
    for (Node* child : old) {
        if (running_) {
            child->onExitTransitionDidStart();
            child->onExit();
        }
        if (cleanup) child->cleanup();
        child->parent_ = nullptr;
    }
    // The references are dropped only after the whole loop, so the remaining pointers in `old`
    // stay valid whatever the handlers do to their siblings.
    for (Node* child : old) child->release();
}

void Node::reorderChild(Node* child, int zOrder) {
    if (!child || child->parent_ != this) return;
    child->zOrder_ = zOrder;
    // A fresh arrival number moves the child behind its equals in the list, so it is drawn on top
    // of them even when its z has not changed.
    child->orderOfArrival_ = ++nextArrival;
    reorderDirty_ = true;
}

void Node::setZOrder(int z) {
    if (Node* parent = parent_) {
        // Goes through the parent so that its list is marked for sorting; a node without a parent
        // has no list to update.
        parent->reorderChild(this, z);
    } else {
        zOrder_ = z;
    }
}

void Node::setPosition(const Point& p) {
    position_ = p;
}

void Node::setAnchorPoint(const Point& p) {
    anchorPoint_ = p;
}

Point Node::getAnchorPointInPoints() const {
    return Point(anchorPoint_.x * contentSize_.width, anchorPoint_.y * contentSize_.height);
}

void Node::setContentSize(const Size& size) {
    contentSize_ = size;
}

void Node::ignoreAnchorPointForPosition(bool ignore) {
    ignoreAnchor_ = ignore;
}

void Node::setScale(float s) {
    setScale(s, s);
}

void Node::setScaleX(float s) {
    setScale(s, scaleY_);
}

void Node::setScaleY(float s) {
    setScale(scaleX_, s);
}

void Node::setScale(float sx, float sy) {
    scaleX_ = sx;
    scaleY_ = sy;
}

void Node::setRotation(float degrees) {
    rotation_ = degrees;
}

uint8_t Node::getDisplayedOpacity() const {
    float alpha = opacity_ / 255.0f;
    // Stops at the first ancestor that does not cascade, matching visit(), which restarts the
    // children's alpha at 1 there. Opacity 128 under a cascading parent of 128 gives 64.
    for (const Node* p = parent_; p && p->cascadeOpacity_; p = p->parent_) alpha *= p->opacity_ / 255.0f;
    return static_cast<uint8_t>(std::lround(alpha * 255.0f));
}

AffineTransform Node::nodeToParentTransform() const {
    Point anchor = getAnchorPointInPoints();
    float x = position_.x;
    float y = position_.y;
    // Adding the anchor here cancels its subtraction below, so an unscaled, unrotated node has its
    // bottom-left corner exactly at the position.
    if (ignoreAnchor_) {
        x += anchor.x;
        y += anchor.y;
    }
    float c = 1, s = 0;
    if (rotation_ != 0) {
        // Positive angles turn clockwise, so the maths angle is the negative.
        float radians = -rotation_ * static_cast<float>(M_PI) / 180.0f;
        c = std::cos(radians);
        s = std::sin(radians);
    }
    // Scales first, then rotates, then translates. For a 100 by 50 node anchored at (0.5, 0.5),
    // positioned at (200, 100) with scale 2, a and d are 2, tx is 200 - 100 = 100 and ty is 100 -
    // 50 = 50, so the centre lands on (200, 100).
    AffineTransform t;
    t.a = c * scaleX_;
    t.b = s * scaleX_;
    t.c = -s * scaleY_;
    t.d = c * scaleY_;
    // Translate so the anchor point lands on the position.
    t.tx = x - (t.a * anchor.x + t.c * anchor.y);
    t.ty = y - (t.b * anchor.x + t.d * anchor.y);
    return t;
}

AffineTransform Node::nodeToWorldTransform() const {
    AffineTransform t = nodeToParentTransform();
    // Each ancestor's transform is applied after the ones gathered so far, so the order of concat
    // matters. Nothing is cached; the cost grows with the depth of the tree.
    for (const Node* p = parent_; p; p = p->parent_) t = p->nodeToParentTransform().concat(t);
    return t;
}

Point Node::convertToNodeSpace(const Point& world) const {
    return worldToNodeTransform().apply(world);
}

Point Node::convertToWorldSpace(const Point& local) const {
    return nodeToWorldTransform().apply(local);
}

// Takes the smallest upright rectangle around the four transformed corners. A 100 by 50 node
// turned by 90 degrees yields a box 50 wide and 100 high.
Rect Node::boundingBox() const {
    AffineTransform t = nodeToParentTransform();
    Point p[4] = {t.apply(0, 0), t.apply(contentSize_.width, 0), t.apply(0, contentSize_.height),
                  t.apply(contentSize_.width, contentSize_.height)};
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (const Point& q : p) {
        minX = std::min(minX, q.x);
        maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y);
        maxY = std::max(maxY, q.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

bool Node::hitTest(const Point& world) const {
    // Testing in the node's own space respects rotation, where boundingBox() would also accept
    // points in the empty corners. Visibility is not considered.
    Point local = convertToNodeSpace(world);
    return Rect(0, 0, contentSize_.width, contentSize_.height).containsPoint(local);
}

bool Node::isVisibleInTree() const {
    for (const Node* n = this; n; n = n->parent_) {
        if (!n->visible_) return false;
    }
    return true;
}

void Node::onEnter() {
    // Set before the children enter, so a child added by one of their handlers is entered by
    // addChild itself; the running_ check in the loop then skips it.
    running_ = true;
    resumeSchedulerAndActions();
    const std::vector<Node*>& list = children_;
    // Loops by index and rereads the size because handlers may add children, which can reallocate
    // the vector and invalidate iterators.
    for (size_t i = 0; i < list.size(); ++i) {
        if (!list[i]->running_) list[i]->onEnter();
    }
}

void Node::onEnterTransitionDidFinish() {
    const std::vector<Node*>& list = children_;
    for (size_t i = 0; i < list.size(); ++i) list[i]->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
    const std::vector<Node*>& list = children_;
    for (size_t i = 0; i < list.size(); ++i) list[i]->onExitTransitionDidStart();
}

void Node::onExit() {
    pauseSchedulerAndActions();
    // Cleared before the children exit, so a child added from one of their handlers is not entered
    // into a tree that is leaving the scene.
    running_ = false;
    const std::vector<Node*>& list = children_;
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i]->running_) list[i]->onExit();
    }
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllSelectors();
    const std::vector<Node*>& list = children_;
    for (size_t i = 0; i < list.size(); ++i) list[i]->cleanup();
}

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    // The last argument is true while the node is not running; such an action waits until onEnter
    // resumes the target.
    Director::getInstance()->getActionManager()->addAction(action, this, !running_);
    return action;
}

void Node::stopAllActions() {
    Director::getInstance()->getActionManager()->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    // An action that belongs to another node is left alone.
    if (action && action->getTarget() == this)
        Director::getInstance()->getActionManager()->removeAction(action);
}

void Node::stopActionByTag(int tag) {
    Director::getInstance()->getActionManager()->removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    return Director::getInstance()->getActionManager()->getActionByTag(tag, this);
}

size_t Node::numberOfRunningActions() const {
    return Director::getInstance()->getActionManager()->numberOfRunningActionsInTarget(this);
}

void Node::schedule(TimerCallback callback, const std::string& key, float interval, unsigned repeat,
                    float delay) {
    Scheduler* s = Director::getInstance()->getScheduler();
    // A node may set up timers before it enters the scene. Pausing the target keeps them from
    // firing until onEnter resumes it.
    if (!running_) s->pauseTarget(this);
    s->schedule(std::move(callback), this, key, interval, repeat, delay, !running_);
}

void Node::scheduleOnce(TimerCallback callback, const std::string& key, float delay) {
    // Zero repetitions after the first call means the callback runs a single time, once the delay
    // has passed.
    schedule(std::move(callback), key, 0, 0, delay);
}

void Node::unschedule(const std::string& key) {
    Director::getInstance()->getScheduler()->unschedule(key, this);
}

bool Node::isScheduled(const std::string& key) const {
    return Director::getInstance()->getScheduler()->isScheduled(key, this);
}

void Node::unscheduleAllSelectors() {
    Scheduler* s = Director::getInstance()->getScheduler();
    // The paused state is read before clearing and restored afterwards, so timers scheduled later
    // on a node outside the running scene still wait for it to enter.
    bool paused = s->isTargetPaused(this);
    s->unscheduleAllForTarget(this);
    updateScheduled_ = false;
    if (paused) s->pauseTarget(this);
}

void Node::scheduleUpdate() {
    Scheduler* s = Director::getInstance()->getScheduler();
    if (!running_) s->pauseTarget(this);
    // The callback captures a bare `this`, which relies on the destructor removing the node's
    // timers from the scheduler.
    s->scheduleUpdate([this](float dt) { update(dt); }, this, 0, !running_);
    updateScheduled_ = true;
}

void Node::unscheduleUpdate() {
    Director::getInstance()->getScheduler()->unscheduleUpdate(this);
    updateScheduled_ = false;
}

void Node::pauseSchedulerAndActions() {
    Director* d = Director::getInstance();
    d->getScheduler()->pauseTarget(this);
    d->getActionManager()->pauseTarget(this);
}

void Node::resumeSchedulerAndActions() {
    Director* d = Director::getInstance();
    d->getScheduler()->resumeTarget(this);
    d->getActionManager()->resumeTarget(this);
}

void Node::visit(Renderer& renderer, const AffineTransform& parentWorld, float parentAlpha) {
    // Hides the whole subtree, since the children are visited from here.
    if (!visible_) return;
    AffineTransform world = parentWorld.concat(nodeToParentTransform());
    float alpha = parentAlpha * (opacity_ / 255.0f);
    sortChildrenIfNeeded();
    // Without cascading the children start again from full alpha, so neither this node's opacity
    // nor that of its ancestors reaches them.
    float childAlpha = cascadeOpacity_ ? alpha : 1.0f;
    size_t i = 0;
    // With children at z -1, 0 and 3, the first is drawn beneath this node and the other two above
    // it. The split depends on the list having just been sorted.
    for (; i < children_.size() && children_[i]->zOrder_ < 0; ++i)
        children_[i]->visit(renderer, world, childAlpha);
    draw(renderer, world, alpha);
    for (; i < children_.size(); ++i) children_[i]->visit(renderer, world, childAlpha);
}

void Node::visit() {
    // Starts from the identity and full alpha, so the transforms and opacities of any ancestors
    // are left out.
    visit(*Director::getInstance()->getRenderer(), AffineTransform::identity(), 1.0f);
}

// A plain node draws nothing itself and serves to group, move and fade its children.
void Node::draw(Renderer&, const AffineTransform&, float) {}

}  // namespace engine
