#pragma once

#include <string>
#include <vector>

namespace engine {
class Node;
}

// A node of the running scene named the way the scene dump names it, so a
// script can press "the Spin item of the control panel's menu" whatever the
// layout: steps separated by "/", each `CLASS`, `CLASS#TAG`, `*` (any class)
// or `*#TAG`, optionally followed by `[N]` (the N-th sibling that matches the
// step, from 0, in drawing order). A `**` step matches any number of levels,
// none included. The first step matches the root itself, as the dump's first
// object is the running scene:
//
//     Scene/GameScene/GameInfo/UserInterfaceController/UserInterfaceLayer/Menu#3/MenuItemSprite#5
//     **/UserInterfaceLayer/Menu#3/MenuItemSprite#5
//
// Decisions:
// - Only shown nodes match: a hidden node and everything under it is not on
//   screen, so a player could not press it either.
// - Several matches resolve to the first in the dump's order (children in
//   drawing order), except that `**` prefers the shallowest match; `[N]` or a
//   tag picks another.
class NodePath {
  public:
    struct Step {
        std::string className;  // "*" for any class, "**" for any number of levels
        bool hasTag = false;
        int tag = 0;
        int index = -1;  // -1: any matching sibling
    };

    // False with `error` saying what is wrong with the text.
    bool parse(const std::string& text, std::string& error);
    const std::string& text() const { return text_; }
    const std::vector<Step>& steps() const { return steps_; }

    // The first shown node under (and including) `root` that the path names, or null.
    engine::Node* find(engine::Node* root) const;

  private:
    static bool matchesStep(const engine::Node* node, const Step& s);
    engine::Node* matchAmong(const std::vector<engine::Node*>& candidates, size_t step) const;

    std::string text_;
    std::vector<Step> steps_;
};
