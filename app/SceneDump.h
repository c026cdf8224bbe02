#pragma once

#include <string>

namespace engine {
class Node;
}

// The running scene as JSON for automation: one object per node with
// "class", "tag", "z", "x", "y" (world position of the anchor point),
// "width", "height" (content size with the world scale applied), "anchor",
// "visible", and where they apply "enabled" (menu items), "text" (labels and
// text fields), "image" (a sprite's file or frame name; for a sprite item, its
// normal image's), then "children" in
// drawing order. The class is the C++ class name without its namespace. A
// text field with secure entry reports one "*" per character, as it shows.
class SceneDump {
  public:
    static std::string toJson(engine::Node* root);
    static std::string className(const engine::Node* node);
};
