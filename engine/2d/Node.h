#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/2d/AffineTransform.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Renderer.h"

namespace engine {

class Action;
class Renderer;

// The scene graph's element. A node owns its children (retained), draws itself
// between the children of negative z and the others, and carries its own
// timers and actions, which run only while it is part of the running scene.
//
// Conventions kept by every node:
// - children are ordered by z, then by the order they were added (or last reordered);
// - position is the parent-space point where the anchor point sits; layers and
//   scenes ignore the anchor for positioning (their position is their bottom-left);
// - rotation is in degrees, positive turns clockwise;
// - opacity reaches the children only when the parent cascades it (menus and menu items do).
class Node : public Ref {
  public:
    ENGINE_CREATE_FUNC(Node);
    virtual bool init() { return true; }
    ~Node() override;

    // The class name the automation dump reports; subclasses name themselves.
    virtual const char* getClassName() const { return "Node"; }

    // --- tree
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int zOrder);
    virtual void addChild(Node* child, int zOrder, int tag);
    Node* getChildByTag(int tag) const;
    // In drawing order.
    const std::vector<Node*>& getChildren() const;
    size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }
    // `cleanup` also stops the actions and timers of the removed subtree; without
    // it they are only paused and resume when the node is added again.
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    void reorderChild(Node* child, int zOrder);

    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    int getZOrder() const { return zOrder_; }
    void setZOrder(int z);

    // --- geometry
    const Point& getPosition() const { return position_; }
    virtual void setPosition(const Point& p);
    void setPosition(float x, float y) { setPosition(Point(x, y)); }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPositionX(float x) { setPosition(Point(x, position_.y)); }
    void setPositionY(float y) { setPosition(Point(position_.x, y)); }
    const Point& getAnchorPoint() const { return anchorPoint_; }
    virtual void setAnchorPoint(const Point& p);
    Point getAnchorPointInPoints() const;
    const Size& getContentSize() const { return contentSize_; }
    virtual void setContentSize(const Size& size);
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }
    void ignoreAnchorPointForPosition(bool ignore);
    float getScale() const { return scaleX_; }
    void setScale(float s);
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    void setScaleX(float s);
    void setScaleY(float s);
    void setScale(float sx, float sy);
    float getRotation() const { return rotation_; }
    virtual void setRotation(float degrees);
    bool isVisible() const { return visible_; }
    virtual void setVisible(bool visible) { visible_ = visible; }

    // --- colour
    uint8_t getOpacity() const { return opacity_; }
    virtual void setOpacity(uint8_t opacity) { opacity_ = opacity; }
    const Color3B& getColor() const { return color_; }
    virtual void setColor(const Color3B& color) { color_ = color; }
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    void setCascadeOpacityEnabled(bool on) { cascadeOpacity_ = on; }
    // Opacity after the cascading ancestors are applied.
    uint8_t getDisplayedOpacity() const;

    // --- transforms; world space is the scene's space (design points)
    AffineTransform nodeToParentTransform() const;
    AffineTransform nodeToWorldTransform() const;
    AffineTransform worldToNodeTransform() const { return nodeToWorldTransform().inverse(); }
    Point convertToNodeSpace(const Point& world) const;
    Point convertToWorldSpace(const Point& local) const;
    // The node's own box in its parent's space.
    Rect boundingBox() const;
    // Whether a world point lies inside the node's content rectangle.
    bool hitTest(const Point& world) const;
    // True when this node and every ancestor are visible.
    bool isVisibleInTree() const;

    // --- life cycle
    bool isRunning() const { return running_; }
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops actions and timers of the node and its subtree.
    virtual void cleanup();

    // --- actions (run while the node is running)
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t numberOfRunningActions() const;

    // --- timers, keyed by name per node. `repeat` counts the repetitions after the
    // first call (0: once); scheduling an existing key replaces it.
    static constexpr unsigned kRepeatForever = 0xfffffffeu;
    using TimerCallback = std::function<void(float)>;
    void schedule(TimerCallback callback, const std::string& key, float interval = 0,
                  unsigned repeat = kRepeatForever, float delay = 0);
    void scheduleOnce(TimerCallback callback, const std::string& key, float delay);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllSelectors();
    // update(dt) every frame while running.
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float dt) { (void)dt; }
    void pauseSchedulerAndActions();
    void resumeSchedulerAndActions();

    // --- user data
    void* getUserData() const { return userData_; }
    void setUserData(void* data) { userData_ = data; }
    Ref* getUserObject() const { return userObject_.get(); }
    void setUserObject(Ref* object) { userObject_ = object; }

    // --- drawing
    // Draws the subtree into `renderer` with `parentWorld` as the parent's world transform.
    virtual void visit(Renderer& renderer, const AffineTransform& parentWorld, float parentAlpha);
    // Draws the node alone into the director's renderer, placed by its own
    // transform only (what a render texture between begin() and end() wants).
    void visit();
    // Emits the node's own quads/lines; `world` maps content space to world space,
    // `alpha` is the displayed opacity in 0..1.
    virtual void draw(Renderer& renderer, const AffineTransform& world, float alpha);

    Node();

    // Nodes come from a pool of their own (see BlockPool and Action).
    static void* operator new(size_t size);
    static void operator delete(void* p, size_t size) noexcept;

  protected:
    void sortChildrenIfNeeded() const;
    void detachChild(Node* child, size_t index, bool cleanup);

    Point position_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    Point anchorPoint_;
    Size contentSize_;
    uint8_t opacity_ = 255;
    Color3B color_;
    bool visible_ : 1;
    bool ignoreAnchor_ : 1;
    bool cascadeOpacity_ : 1;
    bool running_ : 1;
    bool updateScheduled_ : 1;
    mutable bool reorderDirty_ : 1;
    int zOrder_ = 0;
    int tag_ = -1;
    Node* parent_ = nullptr;
    // Sorted lazily, when a const reader (getChildren, visit) first needs the order.
    mutable std::vector<Node*> children_;
    uint64_t orderOfArrival_ = 0;
    void* userData_ = nullptr;
    RefPtr<Ref> userObject_;
};

}  // namespace engine
