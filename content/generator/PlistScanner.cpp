/*
 * Parses property lists with libplist and turns the media names in them into plan entries.
 * scanFolder hands each ".plist" file to scanFile, which flattens the tree through collectStrings
 * into strings tagged with their key and folder, then keeps those that pass isMediaName. Payline
 * rules go through readPaylines into a separate table. Scan before calling paylines(), which reads
 * that table and returns a reference into it.
 */
#include "PlistScanner.h"

#include <plist/plist.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <vector>

#include "FileIo.h"

namespace fs = std::filesystem;

namespace {

// Accepts a bare file name only, as it later becomes part of a path: the character set has no
// slash, and two dots in a row are refused. "01.png" passes, "a/b.png" and "a..png" don't, nor
// does a mixed-case extension such as ".Png".
bool isMediaName(const std::string& s) {
    static const std::regex re(R"(^[A-Za-z0-9_.\-]+\.(png|ogg|PNG|OGG)$)");
    return std::regex_match(s, re) && s.find("..") == std::string::npos;
}

struct Found {
    std::string folder;  // a machine folder named by an enclosing "FolderName", else empty
    std::string key;
    std::string value;
};

// libplist returns a heap copy that the caller must free. A null node or another type gives an
// empty string, so callers can pass the result of a failed dictionary lookup directly.
std::string stringValue(plist_t node) {
    if (!node || plist_get_node_type(node) != PLIST_STRING) return "";
    char* v = nullptr;
    plist_get_string_val(node, &v);
    std::string out = v ? v : "";
    free(v);
    return out;
}

// `folder` is passed by value, so a machine folder found in one dictionary holds for everything
// below it but doesn't leak to its siblings.
void collectStrings(plist_t node, const std::string& key, std::string folder, std::vector<Found>& out) {
    switch (plist_get_node_type(node)) {
        case PLIST_STRING:
            out.push_back({folder, key, stringValue(node)});
            break;
        case PLIST_DICT: {
            // The machine list names each machine's files inside the entry
            // that names its folder: those files belong in that folder.
            static const std::regex machineFolder(R"(^MapResource_\d+$)");
            // Looked up before the walk, so the folder also applies to entries that come ahead of
            // "FolderName" in the dictionary.
            std::string named = stringValue(plist_dict_get_item(node, "FolderName"));
            if (std::regex_match(named, machineFolder)) folder = named;
            plist_dict_iter it = nullptr;
            plist_dict_new_iter(node, &it);
            for (;;) {
                char* k = nullptr;
                plist_t child = nullptr;
                plist_dict_next_item(node, it, &k, &child);
                if (!child) break;
                std::string ks = k ? k : "";
                out.push_back({folder, "", ks});  // keys may be file names too (frame sheets)
                collectStrings(child, ks, folder, out);
                free(k);
            }
            free(it);
            break;
        }
        case PLIST_ARRAY:
            // Elements inherit the array's own key, so a list of names under a "MUSIC_BG" key is
            // still recognised as music.
            for (uint32_t i = 0; i < plist_array_get_size(node); ++i)
                collectStrings(plist_array_get_item(node, i), key, folder, out);
            break;
        default:
            break;
    }
}

}  // namespace

void PlistScanner::readPaylines(plist_t root, const std::string& folder) {
    if (plist_get_node_type(root) != PLIST_DICT) return;
    plist_dict_iter it = nullptr;
    plist_dict_new_iter(root, &it);
    for (;;) {
        char* k = nullptr;
        plist_t rule = nullptr;
        plist_dict_next_item(root, it, &k, &rule);
        free(k);
        if (!rule) break;
        if (plist_get_node_type(rule) != PLIST_DICT) continue;
        // A missing or non-numeric value becomes 0, which the check after the loop rejects.
        int value = std::atoi(stringValue(plist_dict_get_item(rule, "lines_value")).c_str());
        Payline cells;
        for (int e = 1; e <= 5; ++e) {
            // Cells are written as "{row,column}": "{2,4}" is the bottom end of the accepted
            // range, 3 rows by 5 columns, counted from 0.
            std::string cell =
                stringValue(plist_dict_get_item(rule, ("rule_element" + std::to_string(e)).c_str()));
            int row = -1, col = -1;
            if (std::sscanf(cell.c_str(), "{%d,%d}", &row, &col) == 2 && row >= 0 && row < 3 && col >= 0 &&
                col < 5)
                cells.emplace_back(row, col);
        }
        // A line is stored whole or not at all: one bad cell leaves fewer than five and drops it.
        // A repeated line value replaces the earlier one.
        if (value > 0 && cells.size() == 5) paylines_[folder][value] = cells;
    }
    free(it);
}

void PlistScanner::scanFile(const fs::path& p, const std::string& folder) {
    std::string bytes;
    if (!FileIo::read(p, bytes)) return;
    plist_t root = nullptr;
    plist_from_memory(bytes.data(), uint32_t(bytes.size()), &root);
    if (!root) {
        std::fprintf(stderr, "content: %s is not a property list; skipped\n", p.string().c_str());
        return;
    }
    if (p.filename() == "LinesRules.plist") readPaylines(root, folder);
    std::vector<Found> strings;
    collectStrings(root, "", "", strings);
    // The collected strings are copies, so the tree can be released before they are used.
    plist_free(root);
    for (const Found& f : strings) {
        if (!isMediaName(f.value)) continue;
        // Indexing creates a missing entry and otherwise keeps the existing one with its size, so
        // names mentioned repeatedly stay single. With folder "MapResource_2" the plan key is
        // "server/MapResource_2".
        Wanted& w = plan_[f.folder.empty() ? folder : "server/" + f.folder][f.value];
        if (f.key.rfind("MUSIC_BG", 0) == 0) w.music = true;
    }
}

void PlistScanner::scanFolder(const fs::path& dir, const std::string& folder) {
    if (!fs::is_directory(dir)) return;
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.is_regular_file() && lower(e.path().extension().string()) == ".plist")
            files.push_back(e.path());
    // Directory iteration has no defined order; sorting keeps runs repeatable.
    std::sort(files.begin(), files.end());
    for (const auto& f : files) scanFile(f, folder);
}

const std::map<int, Payline>& PlistScanner::paylines(const std::string& folder) const {
    static const std::map<int, Payline> none;
    auto own = paylines_.find(folder);
    if (own != paylines_.end() && !own->second.empty()) return own->second;
    auto root = paylines_.find("package");
    return root != paylines_.end() ? root->second : none;
}
