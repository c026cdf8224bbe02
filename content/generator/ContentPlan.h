#pragma once

#include <cctype>
#include <map>
#include <string>
#include <utility>
#include <vector>

// What the generator is asked to make, shared by the name list, the
// property-list scan and the drawing.
struct Wanted {
    int width = 0, height = 0;  // 0: size by role
    bool music = false;
};

// folder (relative to the output root) -> name -> what to make
using Plan = std::map<std::string, std::map<std::string, Wanted>>;

// A payline: its cells as (row, column), row 0 at the top.
using Payline = std::vector<std::pair<int, int>>;

// Placeholder colours and sounds come from the name, so the same name always
// gives the same bytes.
inline unsigned hashName(const std::string& s) {
    unsigned h = 2166136261u;
    for (unsigned char c : s) h = (h ^ c) * 16777619u;
    return h;
}

inline std::string lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

inline bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}
