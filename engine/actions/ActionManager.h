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
    // A node's running actions. Nearly every node runs one or two, so those
    // live in the element itself; a third moves them all to the heap.
    class ActionList {
      public:
        ActionList() = default;
        ActionList(ActionList&& other) noexcept { take(other); }
        ActionList& operator=(ActionList&& other) noexcept;
        ActionList(const ActionList&) = delete;
        ActionList& operator=(const ActionList&) = delete;
        ~ActionList() { delete[] heap_; }

        size_t size() const { return size_; }
        Action*& operator[](size_t i) { return data()[i]; }
        Action** begin() { return data(); }
        Action** end() { return data() + size_; }
        Action* const* begin() const { return heap_ ? heap_ : local_; }
        Action* const* end() const { return begin() + size_; }
        void push_back(Action* action);
        void removeNulls();

      private:
        static constexpr uint32_t kLocal = 2;
        Action** data() { return heap_ ? heap_ : local_; }
        void take(ActionList& other);
        Action* local_[kLocal] = {nullptr, nullptr};
        Action** heap_ = nullptr;
        uint32_t size_ = 0;
        uint32_t capacity_ = kLocal;
    };

    struct Element {
        Node* target = nullptr;
        ActionList actions;  // null slots are removed actions awaiting the sweep
        bool paused = false;
        bool dead = false;
        // The cache lines holding the first action and the actions inside it
        // (see learnParts), counted from the one `partsBelow` lines below the
        // first action's; they fit in the padding.
        uint8_t partsBelow = 0;
        uint8_t partsLines = 1;
    };
    // Elements sit in one array, walked in order every frame; the map gives a
    // node's position in it and is kept right whenever an element moves.
    Element* elementOf(const Node* target);
    const Element* elementOf(const Node* target) const;
    void retire(Action* action);
    // Where the first action and the ones inside it sit, for update() to fetch
    // ahead of time; kept when the first action changes.
    static void learnParts(Element& e);
    // Outside update(): drops an element at once (swap with the last), so
    // tearing down a large scene stays linear. Inside: marks it for the sweep.
    void dropElement(Element* e);
    void compact(Element* e);
    void sweep();

    std::vector<Element> elements_;
    std::unordered_map<const Node*, size_t> byTarget_;
    std::vector<Action*> retired_;
    bool updating_ = false;
    bool needsSweep_ = false;
};

}  // namespace engine
