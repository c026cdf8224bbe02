#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

class Action;
class Node;

// Runs the actions of every node. Actions are retained while they run; nodes
// are not (a node's destructor removes its actions). Adding or removing
// actions, even the running one, from inside an action's callback is safe:
// removed actions are released after the frame's step, added ones start
// stepping on the next frame.
class ActionManager : public Ref {
  public:
    ActionManager() = default;
    ~ActionManager() override;

    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    void removeAllActions();
    Action* getActionByTag(int tag, const Node* target) const;
    size_t numberOfRunningActionsInTarget(const Node* target) const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);

    void update(float dt);

  private:
    struct Element {
        Node* target = nullptr;
        std::vector<Action*> actions;  // null slots are removed actions awaiting the sweep
        bool paused = false;
        bool dead = false;
        size_t index = 0;  // position in elements_
    };
    Element* elementOf(const Node* target) const;
    void retire(Action* action);
    // Outside update(): drops an element at once (swap with the last), so
    // tearing down a large scene stays linear. Inside: marks it for the sweep.
    void dropElement(Element* e);
    void compact(Element* e);
    void sweep();

    std::vector<std::unique_ptr<Element>> elements_;
    std::unordered_map<const Node*, Element*> byTarget_;
    std::vector<Action*> retired_;
    bool updating_ = false;
    bool needsSweep_ = false;
};

}  // namespace engine
