/*
 * Steps the running actions of each node and owns a reference to each action while it runs.
 * Elements lie packed in a vector, one per node with actions, and a map gives each node's index.
 * update() fires from a copy of the list, since a step may add, remove or pause actions or destroy
 * nodes. An action's target doubles as its running mark: removal clears it and the pass skips that
 * action. Releases wait until the pass is over, so pointers in the copy stay valid.
 */
#include "engine/actions/ActionManager.h"

#include <algorithm>

#include "engine/2d/Node.h"
#include "engine/actions/Action.h"
#include "engine/base/Log.h"

namespace engine {

ActionManager::~ActionManager() {
    removeAllActions();
}

ActionManager::Element* ActionManager::elementOf(const Node* target) {
    auto it = byTarget_.find(target);
    // The pointer holds only until an element is added or dropped, since either may move the
    // elements.
    return it == byTarget_.end() ? nullptr : &elements_[it->second];
}

const ActionManager::Element* ActionManager::elementOf(const Node* target) const {
    auto it = byTarget_.find(target);
    return it == byTarget_.end() ? nullptr : &elements_[it->second];
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    if (action->getTarget() != nullptr) {
        logWarning("actions: an action runs on one node at a time; create another for %p",
                   static_cast<void*>(target));
        return;
    }
    Element* e = elementOf(target);
    if (!e) {
        elements_.emplace_back();
        e = &elements_.back();
        e->target = target;
        // The paused argument counts only for a node's first action; later ones join the element
        // in its current state.
        e->paused = paused;
        byTarget_[target] = elements_.size() - 1;
    }
    action->retain();
    e->actions.push_back(action);
    action->startWithTarget(target);
}

void ActionManager::dropElement(const Node* target) {
    auto it = byTarget_.find(target);
    if (it == byTarget_.end()) return;
    const size_t i = it->second;
    byTarget_.erase(it);
    if (i != elements_.size() - 1) {
        // The last element fills the gap and its index is corrected. Dropping A from A, B, C
        // leaves C, B, with C now at index 0.
        elements_[i] = std::move(elements_.back());
        byTarget_[elements_[i].target] = i;
    }
    elements_.pop_back();
}

void ActionManager::detach(Element& e, Action* action) {
    auto it = std::find(e.actions.begin(), e.actions.end(), action);
    if (it == e.actions.end()) return;
    e.actions.erase(it);
    if (e.actions.empty()) dropElement(e.target);
    // Last: releasing may destroy a node (a callback's capture), whose
    // destructor comes back here and moves elements.
    letGo(action);
}

void ActionManager::letGo(Action* action) {
    // Clearing the target makes a running pass skip the action, and lets it be added to a node
    // again.
    action->setTarget(nullptr);
    if (updating_) {
        retired_.push_back(action);
    } else {
        action->release();
    }
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    // An action that is not running has a null target, which is never a key, so the call does
    // nothing.
    if (Element* e = elementOf(action->getTarget())) detach(*e, action);
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Element* e = elementOf(target);
    if (!e) return;
    for (Action* a : e->actions) {
        if (a->getTag() == tag) {
            // detach changes the list being walked, so the loop must end here; only the first
            // match is removed.
            detach(*e, a);
            return;
        }
    }
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Element* e = elementOf(target);
    if (!e) return;
    // The actions are taken out and the element dropped before any release, because a release may
    // come back into the manager.
    std::vector<Action*> taken = std::move(e->actions);
    dropElement(target);
    for (Action* a : taken) letGo(a);
}

void ActionManager::removeAllActions() {
    // Works from a copy of the targets, as each removal reorders the elements. The pointers serve
    // only as keys, so a node that went meanwhile is simply not found.
    std::vector<Node*> targets;
    for (const Element& e : elements_) targets.push_back(e.target);
    for (Node* t : targets) removeAllActionsFromTarget(t);
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    const Element* e = elementOf(target);
    if (!e) return nullptr;
    for (Action* a : e->actions) {
        if (a->getTag() == tag) return a;
    }
    return nullptr;
}

size_t ActionManager::numberOfRunningActionsInTarget(const Node* target) const {
    const Element* e = elementOf(target);
    return e ? e->actions.size() : 0;
}

void ActionManager::pauseTarget(Node* target) {
    if (Element* e = elementOf(target)) {
        e->paused = true;
        // Makes a running pass look up the paused state again when it reaches the next node.
        pausedInPass_ = true;
    }
}

void ActionManager::resumeTarget(Node* target) {
    if (Element* e = elementOf(target)) e->paused = false;
}

void ActionManager::update(float dt) {
    // Actions added during the pass are not in this copy and get their first step at the next
    // update.
    std::vector<Firing> firing;
    firing.swap(firing_);  // keeps the buffer's capacity from frame to frame
    for (const Element& e : elements_) {
        if (e.paused) continue;
        for (Action* a : e.actions) firing.push_back({e.target, a});
    }
    // Whatever is removed while the copy is fired is released after it.
    updating_ = true;
    pausedInPass_ = false;
    Node* current = nullptr;
    bool runs = false;
    for (const Firing& f : firing) {
        // A node paused by an earlier node's step waits from here on.
        if (f.target != current) {
            current = f.target;
            const Element* e = pausedInPass_ ? elementOf(current) : nullptr;
            runs = !pausedInPass_ || (e && !e->paused);
        }
        // Still the node's: not removed, and its node not destroyed, meanwhile.
        if (!runs || f.action->getTarget() != current) continue;
        // The node may be released by one of its own actions (remove self).
        current->retain();
        f.action->step(dt);
        // The step may have removed its own action; the target then no longer matches and stop()
        // is not called.
        if (f.action->getTarget() == current && f.action->isDone()) {
            f.action->stop();
            // stop() normally clears the action's target, so the element is found through current
            // and not through removeAction.
            if (Element* e = elementOf(current)) detach(*e, f.action);
        }
        current->release();
    }
    // Must be off before the retired actions are released, so that removals caused by a release
    // let go at once instead of refilling the list.
    updating_ = false;
    firing.clear();
    if (firing_.empty()) firing.swap(firing_);
    // A release may destroy a node, whose actions then go at once (updating_ is off).
    std::vector<Action*> retired;
    retired.swap(retired_);
    for (Action* a : retired) a->release();
    retired.clear();
    if (retired_.empty()) retired.swap(retired_);
}

}  // namespace engine
