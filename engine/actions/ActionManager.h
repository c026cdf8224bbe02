#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

class Action;
class Node;

// Runs the actions of every node. Actions are retained while they run; nodes
// are not (a node's destructor removes its actions). Adding or removing
// actions, even the running one, from inside an action's callback is safe:
// a frame first copies the list of what is to run, then fires the copy,
// skipping what was removed or paused meanwhile; actions removed during the
// pass are released after it, and actions added start on the next frame.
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
        std::vector<Action*> actions;  // retained
        bool paused = false;
    };
    struct Firing {
        Node* target;
        Action* action;
    };
    // Elements in the order their nodes first ran an action; the index finds a
    // node's element.
    Element* elementOf(const Node* target);
    const Element* elementOf(const Node* target) const;
    // Takes `action` off `e` (dropping `e` once it is empty) and releases it.
    void detach(Element& e, Action* action);
    // Clears the action's target and releases it, after the frame's pass when inside one.
    void letGo(Action* action);
    void dropElement(const Node* target);

    std::vector<Element> elements_;
    std::unordered_map<const Node*, size_t> byTarget_;
    std::vector<Firing> firing_;
    std::vector<Action*> retired_;  // removed during the pass, released after it
    bool updating_ = false;
    bool pausedInPass_ = false;  // a target was paused since the frame's copy was made
};

}  // namespace engine
