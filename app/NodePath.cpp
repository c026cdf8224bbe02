/*
 * Turns a slash-separated path into steps and searches a node tree for the first shown node they
 * name. A parse has to succeed before find can return anything, because a failed one leaves no
 * steps. The search is recursive: it tries one step against a list of siblings, goes on with the
 * children of those that match, and backs out when the rest of the path fails.
 */
#include "NodePath.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "SceneDump.h"
#include "engine/2d/Node.h"

namespace {

// Takes the whole word or nothing: "12" gives 12, while "12a" leaves `out` untouched. Eleven
// characters are enough for -2147483648.
bool toInt(const std::string& s, int& out) {
    if (s.empty() || s.size() > 11) return false;
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(s.c_str(), &end, 10);
    if (end != s.c_str() + s.size() || errno != 0 || v < INT_MIN || v > INT_MAX) return false;
    out = int(v);
    return true;
}

bool validClassName(const std::string& s) {
    if (s.empty()) return false;
    for (char c : s)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
    return true;
}

}  // namespace

bool NodePath::parse(const std::string& text, std::string& error) {
    text_ = text;
    steps_.clear();
    auto fail = [&](const std::string& why) {
        error = "bad node path \"" + text + "\": " + why;
        steps_.clear();
        return false;
    };
    if (text.empty()) return fail("empty");
    size_t start = 0;
    // The <= lets a trailing slash be noticed: for "A/" start becomes 2, equal to the size, and
    // one more pass finds an empty step.
    while (start <= text.size()) {
        size_t slash = text.find('/', start);
        std::string word = text.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        start = slash == std::string::npos ? text.size() + 1 : slash + 1;
        if (word.empty()) return fail("an empty step");
        Step s;
        if (word == "**") {
            s.className = word;
            // A second ** in a row would match nothing new and only repeat the search.
            if (!steps_.empty() && steps_.back().className == "**") continue;
            steps_.push_back(s);
            continue;
        }
        // The index comes off first, then the tag: "Menu#3[1]" becomes "Menu#3" with index 1, then
        // "Menu" with tag 3.
        if (word.back() == ']') {
            size_t open = word.rfind('[');
            if (open == std::string::npos || !toInt(word.substr(open + 1, word.size() - open - 2), s.index) ||
                s.index < 0)
                return fail("\"" + word + "\" needs [N] with N a number from 0");
            word.resize(open);
        }
        size_t hash = word.find('#');
        if (hash != std::string::npos) {
            if (!toInt(word.substr(hash + 1), s.tag))
                return fail("\"" + word + "\" needs #TAG with TAG a number");
            s.hasTag = true;
            word.resize(hash);
        }
        if (word != "*" && !validClassName(word))
            return fail("\"" + word + "\" is not a class name (letters, digits, _) or *");
        s.className = word;
        steps_.push_back(s);
    }
    if (steps_.back().className == "**") return fail("it cannot end in **");
    return true;
}

engine::Node* NodePath::find(engine::Node* root) const {
    if (!root || steps_.empty()) return nullptr;
    return matchAmong({root}, 0);
}

bool NodePath::matchesStep(const engine::Node* node, const Step& s) {
    if (s.className != "*" && SceneDump::className(node) != s.className) return false;
    return !s.hasTag || node->getTag() == s.tag;
}

// steps_[step] and the rest against `candidates`, siblings in drawing order.
engine::Node* NodePath::matchAmong(const std::vector<engine::Node*>& candidates, size_t step) const {
    const Step& s = steps_[step];
    if (s.className == "**") {
        // No level first, so the shallowest match wins; then one level down, still under "**".
        if (engine::Node* found = matchAmong(candidates, step + 1)) return found;
        for (engine::Node* c : candidates)
            if (c->isVisible())
                if (engine::Node* found = matchAmong(c->getChildren(), step)) return found;
        return nullptr;
    }
    int seen = 0;
    for (engine::Node* c : candidates) {
        if (!c->isVisible() || !matchesStep(c, s)) continue;
        // With [1], the first match compares 0 with 1 and is skipped; the second is taken.
        if (s.index >= 0 && seen++ != s.index) continue;
        if (step + 1 == steps_.size()) return c;
        if (engine::Node* found = matchAmong(c->getChildren(), step + 1)) return found;
        // A numbered step names one sibling, so later ones are not tried once its subtree has
        // failed.
        if (s.index >= 0) break;
    }
    return nullptr;
}
