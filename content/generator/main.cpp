// Builds the runtime content trees from content/package and content/server:
// copies every checked-in file, then draws a placeholder for every image and
// sound the game or a machine's property lists name that has no real file,
// and packs each machine's reel symbols into "TurnPicture.plist" + its image.
// Output is deterministic; unchanged files are not rewritten, and files that
// no longer belong in the trees are removed.
//
//   content_generator SOURCE_DIR OUTPUT_DIR FONT_DIR
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Canvas.h"
#include "ContentPlan.h"
#include "FileIo.h"
#include "NameList.h"
#include "OggTone.h"
#include "Placeholder.h"
#include "PlistScanner.h"
#include "PngEncoder.h"
#include "ReelSheet.h"

namespace fs = std::filesystem;

namespace {

// Makes one placeholder, choosing by name: payline images come first when the folder has paylines,
// then ".ogg" names become tones and all others become images. `path` is where the bytes go, while
// `folder` is the plan key used to look up the paylines.
bool makeFile(const PlistScanner& scan, const fs::path& path, const std::string& folder,
              const std::string& name, const Wanted& want) {
    std::string bytes;
    static const std::regex lineRe(R"(^line(\d+)\.png$)");
    std::smatch m;
    const auto& lines = scan.paylines(folder);
    if (!lines.empty() && (std::regex_match(name, m, lineRe) || name == "line_all.png")) {
        std::vector<std::pair<int, Payline>> chosen;
        // "line_all.png" takes every line, and its test comes first so that m[1] is read only
        // after the pattern has matched. "line7.png" takes just the line with value 7.
        for (const auto& [value, cells] : lines)
            if (name == "line_all.png" || value == std::stoi(m[1])) chosen.emplace_back(value, cells);
        // With no line of that value, the name falls through and gets an ordinary placeholder
        // image.
        if (!chosen.empty())
            return PngEncoder::encode(Placeholder::paylines(name, chosen), bytes) &&
                   FileIo::writeIfChanged(path, bytes);
    }
    if (endsWith(lower(name), ".ogg")) {
        if (!OggTone::encode(hashName(name), want.music ? 3.0f : 0.4f, bytes)) return false;
    } else {
        int w = want.width, h = want.height;
        // Both sides must be positive for the planned size to be used; otherwise the default for
        // the name is asked for.
        if (w <= 0 || h <= 0) Placeholder::defaultSize(name, w, h);
        if (!PngEncoder::encode(Placeholder::image(name, w, h), bytes)) return false;
    }
    return FileIo::writeIfChanged(path, bytes);
}

}  // namespace

// Runs in a fixed order: plan the names, copy the checked-in files, pack the reel sheets, draw
// what is still absent, then remove leftovers. Bad usage returns 2 and a failed setup returns 1 at
// once, whereas a file that fails is counted, the rest still run, and the result is 1 at the end.
int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s SOURCE_DIR OUTPUT_DIR FONT_DIR\n", argv[0]);
        return 2;
    }
    fs::path source = argv[1], output = argv[2], fonts = argv[3];
    if (!Canvas::openFonts((fonts / "LiberationSans-Regular.ttf").string(),
                           (fonts / "LiberationSans-Bold.ttf").string())) {
        std::fprintf(stderr, "content: cannot open the Liberation fonts in %s\n", fonts.string().c_str());
        return 1;
    }
    Plan sections;
    if (!NameList::read(source / "generator" / "names.txt", sections)) {
        std::fprintf(stderr, "content: cannot read generator/names.txt\n");
        return 1;
    }

    // Machines served by the server: one folder MapResource_N each.
    std::vector<std::pair<std::string, int>> machines;
    if (fs::is_directory(source / "server")) {
        static const std::regex re(R"(^MapResource_(\d+)$)");
        for (const auto& e : fs::directory_iterator(source / "server")) {
            std::smatch m;
            std::string n = e.path().filename().string();
            if (e.is_directory() && std::regex_match(n, m, re)) machines.emplace_back(n, std::stoi(m[1]));
        }
    }
    // Names sort as text, so "MapResource_10" comes before "MapResource_2"; what matters is that
    // the order is the same on each run.
    std::sort(machines.begin(), machines.end());

    // The scanner keeps a reference to `plan` and adds to it, so the plan must outlive it.
    Plan plan;
    PlistScanner scan(plan);
    // The listed names go in before the folder is scanned: this assignment replaces the whole
    // entry and would discard names the scan had found.
    plan["package"] = sections["package"];
    // The package folder also serves as machine 1's folder, so it gets the per-machine names too.
    for (const auto& [n, w] : sections["machine"]) plan["package"][n] = w;
    scan.scanFolder(source / "package", "package");
    plan["server"] = sections["server"];
    scan.scanFolder(source / "server", "server");
    for (const auto& [dir, level] : machines) {
        std::string key = "server/" + dir;
        for (const auto& [n, w] : sections["machine"]) plan[key][n] = w;
        scan.scanFolder(source / "server" / dir, key);
    }

    // Every output path that belongs in the trees. It tells the placeholder step what to skip and
    // the cleanup what to keep, so any new step that writes a file must add its path here.
    std::set<fs::path> produced;
    int failures = 0;
    // Checked-in files first: real art and the machines' property lists win over placeholders.
    for (const char* tree : {"package", "server"}) {
        if (!fs::is_directory(source / tree)) continue;
        std::vector<fs::path> files;
        for (const auto& e : fs::recursive_directory_iterator(source / tree))
            if (e.is_regular_file()) files.push_back(e.path());
        std::sort(files.begin(), files.end());
        for (const auto& f : files) {
            // Relative to the source root, so the tree's name is kept:
            // "server/MapResource_2/a.plist" lands at the same place under the output.
            fs::path rel = fs::relative(f, source);
            std::string bytes;
            if (!FileIo::read(f, bytes) || !FileIo::writeIfChanged(output / rel, bytes)) ++failures;
            // Recorded even after a failure, so no placeholder takes the place of a real file and
            // an earlier copy isn't cleaned up.
            produced.insert(output / rel);
        }
    }
    if (!ReelSheet::write(output / "package", 1, produced)) ++failures;
    for (const auto& [dir, level] : machines)
        if (!ReelSheet::write(output / "server" / dir, level, produced)) ++failures;

    size_t made = 0;
    for (const auto& [folder, names] : plan) {
        for (const auto& [name, want] : names) {
            fs::path p = output / folder / name;
            // Already copied or packed, so no placeholder is needed.
            if (produced.count(p)) continue;
            if (!makeFile(scan, p, folder, name, want)) {
                std::fprintf(stderr, "content: cannot make %s\n", p.string().c_str());
                ++failures;
            }
            produced.insert(p);
            ++made;
        }
    }

    // Whatever is left from an earlier run (a renamed or removed file) goes.
    for (const char* tree : {"package", "server"}) {
        if (!fs::is_directory(output / tree)) continue;
        // Collected first and removed afterwards, so the directory isn't changed while it is being
        // walked. Only regular files are listed, so emptied folders remain.
        std::vector<fs::path> stale;
        for (const auto& e : fs::recursive_directory_iterator(output / tree))
            if (e.is_regular_file() && !produced.count(e.path())) stale.push_back(e.path());
        for (const auto& p : stale) fs::remove(p);
    }
    Canvas::closeFonts();
    std::printf("content: %zu files in %s (%zu placeholders)\n", produced.size(), output.string().c_str(),
                made);
    return failures ? 1 : 0;
}
