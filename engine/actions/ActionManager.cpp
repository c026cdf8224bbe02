#include "engine/actions/ActionManager.h"

#include <algorithm>
#include <cstdint>
#include <functional>

#include "engine/2d/Node.h"
#include "engine/actions/Action.h"
#include "engine/base/Log.h"

namespace engine {

namespace {
constexpr size_t kPrefetchAhead = 8;
constexpr uintptr_t kLine = 64;
// A repeat around a sequence of two steps spans five lines from the pool;
// parts spread wider than this are not fetched ahead beyond the first.
constexpr uintptr_t kMaxPartsLines = 6;
}  // namespace

ActionManager::ActionList& ActionManager::ActionList::operator=(ActionList&& other) noexcept {
    if (this != &other) {
        delete[] heap_;
        take(other);
    }
    return *this;
}

void ActionManager::ActionList::take(ActionList& other) {
    std::copy(other.local_, other.local_ + kLocal, local_);
    heap_ = other.heap_;
    size_ = other.size_;
    capacity_ = other.capacity_;
    other.heap_ = nullptr;
    other.size_ = 0;
    other.capacity_ = kLocal;
}

void ActionManager::ActionList::push_back(Action* action) {
    if (size_ == capacity_) {
        auto* grown = new Action*[capacity_ * 2];
        std::copy(begin(), end(), grown);
        delete[] heap_;
        heap_ = grown;
        capacity_ *= 2;
    }
    data()[size_++] = action;
}

void ActionManager::ActionList::removeNulls() {
    size_ = static_cast<uint32_t>(std::remove(begin(), end(), nullptr) - begin());
}

ActionManager::~ActionManager() {
    removeAllActions();
}

ActionManager::Element* ActionManager::elementOf(const Node* target) {
    auto it = byTarget_.find(target);
    return it == byTarget_.end() ? nullptr : &elements_[it->second];
}

const ActionManager::Element* ActionManager::elementOf(const Node* target) const {
    auto it = byTarget_.find(target);
    return it == byTarget_.end() ? nullptr : &elements_[it->second];
}

void ActionManager::learnParts(Element& e) {
    e.partsBelow = 0;
    e.partsLines = 1;
    if (e.actions.size() == 0 || !e.actions[0]) return;
    // Actions come from their own pool in the order they are made, and the
    // inner ones are made first (they are handed to the outer one's create),
    // so a node's usual set sits in a few lines right below its outer action.
    // The frame walk then fetches those lines a few nodes ahead, which a
    // chase from action to action could not do without waiting on each.
    const uintptr_t first = reinterpret_cast<uintptr_t>(e.actions[0]);
    uintptr_t lo = first, hi = first;
    std::function<void(const Action*)> visit = [&](const Action* a) {
        const uintptr_t p = reinterpret_cast<uintptr_t>(a);
        lo = std::min(lo, p);
        hi = std::max(hi, p);
        a->forEachInner(visit);
    };
    e.actions[0]->forEachInner(visit);
    // The outermost part's fields may run on into the next line.
    const uintptr_t from = lo / kLine, to = (hi + kLine - 1) / kLine;
    if (to - from + 1 > kMaxPartsLines) return;
    e.partsBelow = static_cast<uint8_t>(first / kLine - from);
    e.partsLines = static_cast<uint8_t>(to - from + 1);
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
        // May move every element: no Element pointer is held across this (see update()).
        elements_.emplace_back();
        e = &elements_.back();
        e->target = target;
        e->paused = paused;
        byTarget_[target] = elements_.size() - 1;
    }
    action->retain();
    e->actions.push_back(action);
    if (e->actions.size() == 1) learnParts(*e);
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
    bool found = false;
    for (Action*& slot : e->actions) {
        if (slot == action) {
            slot = nullptr;
            needsSweep_ = true;
            found = true;
            break;
        }
    }
    if (!updating_) compact(e);
    // Last: releasing may destroy a node (a callback's capture), which drops
    // its element and moves others.
    if (found) retire(action);
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Element* e = elementOf(target);
    if (!e) return;
    Action* found = nullptr;
    for (Action*& slot : e->actions) {
        if (slot && slot->getTag() == tag) {
            found = slot;
            slot = nullptr;
            needsSweep_ = true;
            break;
        }
    }
    if (!updating_) compact(e);
    if (found) retire(found);
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Element* e = elementOf(target);
    if (!e) return;
    ActionList taken;
    if (updating_) {
        // The frame's loop may be inside this list: null the slots, keep its size.
        for (Action*& slot : e->actions) {
            if (slot) retire(slot);
            slot = nullptr;
        }
    } else {
        taken = std::move(e->actions);
    }
    byTarget_.erase(target);
    dropElement(e);
    // Released once no element is held: a release may destroy a node, whose
    // destructor comes back here and moves elements.
    for (Action* a : taken) {
        if (a) retire(a);
    }
}

void ActionManager::dropElement(Element* e) {
    e->dead = true;
    if (updating_) {
        needsSweep_ = true;
        return;
    }
    const size_t i = static_cast<size_t>(e - elements_.data());
    if (i != elements_.size() - 1) {
        elements_[i] = std::move(elements_.back());
        byTarget_[elements_[i].target] = i;
    }
    elements_.pop_back();
}

void ActionManager::compact(Element* e) {
    const Action* first = e->actions.size() != 0 ? e->actions[0] : nullptr;
    e->actions.removeNulls();
    if (e->actions.size() == 0) {
        byTarget_.erase(e->target);
        dropElement(e);
        return;
    }
    if (e->actions[0] != first) learnParts(*e);
}

void ActionManager::removeAllActions() {
    std::vector<Node*> targets;
    for (const Element& e : elements_) {
        if (!e.dead) targets.push_back(e.target);
    }
    for (Node* t : targets) removeAllActionsFromTarget(t);
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    const Element* e = elementOf(target);
    if (!e) return nullptr;
    for (Action* a : e->actions) {
        if (a && a->getTag() == tag) return a;
    }
    return nullptr;
}

size_t ActionManager::numberOfRunningActionsInTarget(const Node* target) const {
    const Element* e = elementOf(target);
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
        // A step may add an element for another node and so move the array:
        // the element is found again by its index after every step.
        // The walk is bound by memory once the nodes and actions outgrow the cache;
        // asking for an element's node and the lines of its actions a few elements
        // ahead keeps several misses in flight instead of one at a time.
        if (i + kPrefetchAhead < count) {
            const Element& ahead = elements_[i + kPrefetchAhead];
            __builtin_prefetch(ahead.target, 1);
            const Action* first = ahead.actions.size() != 0 ? *ahead.actions.begin() : nullptr;
            if (first) {
                const uintptr_t line = reinterpret_cast<uintptr_t>(first) / kLine;
                for (uintptr_t k = 0; k < ahead.partsLines; ++k)
                    __builtin_prefetch(reinterpret_cast<const void*>((line - ahead.partsBelow + k) * kLine),
                                       1);
            }
        }
        if (elements_[i].dead || elements_[i].paused) continue;
        Node* target = elements_[i].target;
        // The node may be released by one of its own actions (remove self).
        target->retain();
        const size_t n = elements_[i].actions.size();
        for (size_t j = 0; j < n && !elements_[i].dead; ++j) {
            Action* a = elements_[i].actions[j];
            if (!a) continue;
            a->step(dt);
            // The step may have removed it (stopAllActions from a callback).
            if (elements_[i].actions[j] == a && a->isDone()) {
                a->stop();
                elements_[i].actions[j] = nullptr;
                needsSweep_ = true;
                retired_.push_back(a);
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
    size_t kept = 0;
    for (size_t i = 0; i < elements_.size(); ++i) {
        Element& e = elements_[i];
        if (e.dead) continue;
        // Slots only empty through a removal, and every removal asks for this sweep,
        // so a node left without actions loses its element here.
        const Action* first = e.actions.size() != 0 ? e.actions[0] : nullptr;
        e.actions.removeNulls();
        if (e.actions.size() == 0) {
            byTarget_.erase(e.target);
            continue;
        }
        if (e.actions[0] != first) learnParts(e);
        if (kept != i) {
            elements_[kept] = std::move(elements_[i]);
            byTarget_[elements_[kept].target] = kept;
        }
        ++kept;
    }
    elements_.resize(kept);
}

}  // namespace engine
