#pragma once

#include <cstddef>
#include <functional>

#include "engine/base/Ref.h"

namespace engine {

class Node;

// Something that changes a node over time. An action runs on one node at a
// time; the action manager steps it every frame with the frame's dt and drops
// it once it is done. Stopping an action from outside (stopAction,
// stopAllActions) leaves the node as it is at that moment.
class Action : public Ref {
  public:
    static constexpr int kInvalidTag = -1;

    virtual void startWithTarget(Node* target) { target_ = target; }
    // Called when the action finished by itself.
    virtual void stop() { target_ = nullptr; }
    virtual void step(float dt) = 0;
    // t runs from 0 to 1 over the action's duration.
    virtual void update(float t) = 0;
    virtual bool isDone() const { return true; }

    Node* getTarget() const { return target_; }
    // The action manager clears it when it drops the action, so a stopped
    // action can run again on another node.
    void setTarget(Node* target) { target_ = target; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

    // Actions come from a pool of their own (see BlockPool), nodes from
    // another: a frame's pass over the actions, then over the nodes, each reads
    // one compact run of memory instead of the two interleaved.
    static void* operator new(size_t size);
    static void operator delete(void* p, size_t size) noexcept;

  protected:
    Action() = default;
    Node* target_ = nullptr;
    int tag_ = kInvalidTag;
};

}  // namespace engine
