/*
 * Parses the name list into a plan, with expand turning each pattern into the names that share one
 * line's size. Names before the first section header go to "package", and a name repeated in a
 * section takes its last size.
 */
#include "NameList.h"

#include <fstream>
#include <regex>
#include <sstream>

std::vector<std::string> NameList::expand(const std::string& pattern) {
    static const std::regex re(R"(^(.*)\{(\d+)\.\.(\d+)\}(.*)$)");
    std::smatch m;
    if (!std::regex_match(pattern, m, re)) return {pattern};
    std::vector<std::string> out;
    int a = std::stoi(m[2]), b = std::stoi(m[3]);
    size_t width = m[2].str().size();
    for (int i = a; i <= b; ++i) {
        // The greedy regex picks the last range, and the recursion handles those before it:
        // "a{1..2}b{01..02}" gives a1b01, a2b01, a1b02, a2b02.
        std::string n = std::to_string(i);
        if (n.size() < width) n.insert(0, width - n.size(), '0');
        for (const std::string& head : expand(m[1].str())) out.push_back(head + n + m[4].str());
    }
    return out;
}

bool NameList::read(const std::filesystem::path& file, Plan& sections) {
    std::ifstream in(file);
    if (!in) return false;
    std::string line, section = "package";
    static const std::regex sizeRe(R"(^(\d+)x(\d+)$)");
    while (std::getline(in, line)) {
        line = line.substr(0, line.find('#'));
        std::istringstream ss(line);
        std::string first, second;
        if (!(ss >> first)) continue;
        if (first.front() == '[' && first.back() == ']') {
            section = first.substr(1, first.size() - 2);
            continue;
        }
        Wanted w;
        std::smatch m;
        // A missing or malformed size leaves both dimensions at 0.
        if (ss >> second && std::regex_match(second, m, sizeRe)) {
            w.width = std::stoi(m[1]);
            w.height = std::stoi(m[2]);
        }
        for (const std::string& n : expand(first)) sections[section][n] = w;
    }
    return true;
}
