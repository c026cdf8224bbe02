/*
 * Builds the JSON by walking the node tree depth first and appending to a single string, so
 * objects come out in the order the tree is drawn. toJson starts the recursion at the root;
 * dumpNode writes a node's own fields, then calls itself for each child one level deeper. Class
 * names, texts and image names pass through engine::jsonQuoted, since they may hold characters
 * JSON must escape.
 */
#include "SceneDump.h"

#include <cxxabi.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <typeinfo>

#include "engine/2d/Label.h"
#include "engine/2d/Node.h"
#include "engine/2d/Sprite.h"
#include "engine/base/JsonText.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/MenuItemSprite.h"
#include "engine/ui/TextField.h"

namespace {

std::string number(float v) {
    if (!std::isfinite(v)) return "0";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.3f", double(v));
    std::string s = buf;
    while (!s.empty() && s.back() == '0') s.pop_back();
    // The dot stops the loop above, so the zeros of a whole number survive: "100.000" is cut to
    // "100." and then to "100".
    if (!s.empty() && s.back() == '.') s.pop_back();
    // A tiny negative such as -0.0001 prints as "-0.000" and would be left as "-0".
    if (s == "-0") s = "0";
    return s;
}

void indent(std::string& out, int depth) {
    out.append(size_t(depth) * 2, ' ');
}

void dumpNode(const engine::Node* n, std::string& out, int depth) {
    using engine::Point;
    engine::AffineTransform world = n->nodeToWorldTransform();
    Point anchorWorld = world.apply(n->getAnchorPointInPoints());
    // The length of each transformed axis is the scale whatever the rotation: at half size and
    // turned by 90 degrees a is 0 and b is 0.5 in magnitude, so a width of 100 is reported as 50.
    // A mirrored node still gets a positive size.
    float sx = std::sqrt(world.a * world.a + world.b * world.b);
    float sy = std::sqrt(world.c * world.c + world.d * world.d);
    indent(out, depth);
    out += "{\"class\": " + engine::jsonQuoted(SceneDump::className(n));
    out += ", \"tag\": " + std::to_string(n->getTag());
    out += ", \"z\": " + std::to_string(n->getZOrder());
    out += ", \"x\": " + number(anchorWorld.x) + ", \"y\": " + number(anchorWorld.y);
    out += ", \"width\": " + number(n->getContentSize().width * sx);
    out += ", \"height\": " + number(n->getContentSize().height * sy);
    out += ", \"anchor\": [" + number(n->getAnchorPoint().x) + ", " + number(n->getAnchorPoint().y) + "]";
    out += std::string(", \"visible\": ") + (n->isVisible() ? "true" : "false");
    // Kept apart from the chain below, because a sprite item needs both "enabled" and "image".
    if (auto* item = dynamic_cast<const engine::MenuItem*>(n))
        out += std::string(", \"enabled\": ") + (item->isEnabled() ? "true" : "false");
    if (auto* field = dynamic_cast<const engine::TextField*>(n)) {
        // A password field reports what the screen shows, never the secret itself.
        std::string text =
            field->isSecureTextEntry() ? std::string(field->getCharCount(), '*') : field->getString();
        out += ", \"text\": " + engine::jsonQuoted(text);
    } else if (auto* label = dynamic_cast<const engine::Label*>(n)) {
        out += ", \"text\": " + engine::jsonQuoted(label->getString());
    } else if (auto* sprite = dynamic_cast<const engine::Sprite*>(n)) {
        out += ", \"image\": " + engine::jsonQuoted(sprite->getImageName());
    } else if (auto* item = dynamic_cast<const engine::MenuItemSprite*>(n)) {
        // The picture a player knows the button by, without looking among its children.
        if (auto* normal = dynamic_cast<const engine::Sprite*>(item->getNormalImage()))
            out += ", \"image\": " + engine::jsonQuoted(normal->getImageName());
    }
    const auto& children = n->getChildren();
    if (children.empty()) {
        out += ", \"children\": []}";
        return;
    }
    out += ", \"children\": [\n";
    for (size_t i = 0; i < children.size(); ++i) {
        dumpNode(children[i], out, depth + 1);
        // JSON allows no comma after the last element.
        out += i + 1 < children.size() ? ",\n" : "\n";
    }
    indent(out, depth);
    out += "]}";
}

}  // namespace

// typeid on the dereferenced pointer gives the object's real type, so a class that does not
// override getClassName() is still told apart. The node must not be null. If demangling fails,
// getClassName() answers instead.
std::string SceneDump::className(const engine::Node* node) {
    const char* mangled = typeid(*node).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : node->getClassName();
    // __cxa_demangle allocates its result with malloc, so it is released with free, which accepts
    // the null of a failed call.
    std::free(demangled);
    // Engine classes live in a namespace; the game's do not. Report the bare name.
    size_t colon = name.rfind("::");
    if (colon != std::string::npos) name = name.substr(colon + 2);
    return name;
}

std::string SceneDump::toJson(engine::Node* root) {
    if (!root) return "null\n";
    std::string out;
    dumpNode(root, out, 0);
    out += "\n";
    return out;
}
