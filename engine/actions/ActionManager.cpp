#include "engine/actions/ActionManager.h"

#include <algorithm>

#include "engine/2d/Node.h"
#include "engine/actions/Action.h"
#include "engine/base/Log.h"

namespace engine {

ActionManager::~ActionManager() {
    removeAllActions();
}

ActionManager::Element* ActionManager::elementOf(const Node* target) const {
    auto it = byTarget_.find(target);
    return it == byTarget_.end() ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    if (action->getTarget() != nullptr) {
        log("actions: an action runs on one node at a time; create another for %p",
            static_cast<void*>(target));
        return;
    }
    Element* e = elementOf(target);
    if (!e) {
        elements_.push_back(std::make_unique<Element>());
        e = elements_.back().get();
        e->index = elements_.size() - 1;
        e->target = target;
        e->paused = paused;
        byTarget_[target] = e;
    }
    action->retain();
    e->actions.push_back(action);
    action->startWithTarget(target);
}

void ActionManager::retire(Action* action) {
    action->setTarget(nullptr);
    if (updating_) {
        retired_.push_back(action);
    } else {
        action->release();
    }
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    Element* e = elementOf(action->getTarget());
    if (!e) return;
    for (auto& slot : e->actions) {
        if (slot == action) {
            slot = nullptr;
            needsSweep_ = true;
            retire(action);
            break;
        }
    }
    if (!updating_) compact(e);
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Element* e = elementOf(target);
    if (!e) return;
    for (auto& slot : e->actions) {
        if (slot && slot->getTag() == tag) {
            Action* a = slot;
            slot = nullptr;
            needsSweep_ = true;
            retire(a);
            break;
        }
    }
    if (!updating_) compact(e);
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Element* e = elementOf(target);
    if (!e) return;
    for (auto& slot : e->actions) {
        if (slot) {
            Action* a = slot;
            slot = nullptr;
            retire(a);
        }
    }
    byTarget_.erase(target);
    dropElement(e);
}

void ActionManager::dropElement(Element* e) {
    e->dead = true;
    if (updating_) {
        needsSweep_ = true;
        return;
    }
    size_t i = e->index;
    if (i != elements_.size() - 1) {
        std::swap(elements_[i], elements_.back());
        elements_[i]->index = i;
    }
    elements_.pop_back();
}

void ActionManager::compact(Element* e) {
    e->actions.erase(std::remove(e->actions.begin(), e->actions.end(), nullptr), e->actions.end());
    if (e->actions.empty()) {
        byTarget_.erase(e->target);
        dropElement(e);
    }
}

void ActionManager::removeAllActions() {
    std::vector<Node*> targets;
    for (auto& e : elements_) {
        if (!e->dead) targets.push_back(e->target);
    }
    for (Node* t : targets) removeAllActionsFromTarget(t);
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    Element* e = elementOf(target);
    if (!e) return nullptr;
    for (Action* a : e->actions) {
        if (a && a->getTag() == tag) return a;
    }
    return nullptr;
}

size_t ActionManager::numberOfRunningActionsInTarget(const Node* target) const {
    Element* e = elementOf(target);
    if (!e) return 0;
    return static_cast<size_t>(
        std::count_if(e->actions.begin(), e->actions.end(), [](Action* a) { return a; }));
}

void ActionManager::pauseTarget(Node* target) {
    if (Element* e = elementOf(target)) e->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Element* e = elementOf(target)) e->paused = false;
}

void ActionManager::update(float dt) {
    updating_ = true;
    const size_t count = elements_.size();
    for (size_t i = 0; i < count; ++i) {
        Element* e = elements_[i].get();
        if (e->dead || e->paused) continue;
        // The node may be released by one of its own actions (remove self).
        e->target->retain();
        const size_t n = e->actions.size();
        for (size_t j = 0; j < n && !e->dead; ++j) {
            Action* a = e->actions[j];
            if (!a) continue;
            a->step(dt);
            // The step may have removed it (stopAllActions from a callback).
            if (e->actions[j] == a && a->isDone()) {
                a->stop();
                e->actions[j] = nullptr;
                needsSweep_ = true;
                retired_.push_back(a);
            }
        }
        Node* target = e->target;
        if (!e->dead) {
            bool empty = std::none_of(e->actions.begin(), e->actions.end(), [](Action* a) { return a; });
            if (empty) {
                e->dead = true;
                byTarget_.erase(target);
                needsSweep_ = true;
            }
        }
        target->release();
    }
    updating_ = false;
    sweep();
    // Released outside the loop; a dying node releases its own actions directly
    // (updating_ is off), so nothing is added to retired_ meanwhile and its buffer is kept.
    for (size_t i = 0; i < retired_.size(); ++i) retired_[i]->release();
    retired_.clear();
}

void ActionManager::sweep() {
    if (!needsSweep_) return;
    needsSweep_ = false;
    for (auto& e : elements_) {
        e->actions.erase(std::remove(e->actions.begin(), e->actions.end(), nullptr), e->actions.end());
    }
    elements_.erase(std::remove_if(elements_.begin(), elements_.end(),
                                   [](const std::unique_ptr<Element>& e) { return e->dead; }),
                    elements_.end());
    for (size_t i = 0; i < elements_.size(); ++i) elements_[i]->index = i;
}

}  // namespace engine
