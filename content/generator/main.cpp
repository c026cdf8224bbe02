// Builds the runtime content trees from content/package and content/server:
// copies every checked-in file, then draws a placeholder for every image and
// sound the game or a machine's property lists name that has no real file,
// and packs each machine's reel symbols into "TurnPicture.plist" + its image.
// Output is deterministic; unchanged files are not rewritten, and files that
// no longer belong in the trees are removed.
//
//   content_generator SOURCE_DIR OUTPUT_DIR FONT_DIR
#include <plist/plist.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Canvas.h"
#include "OggTone.h"

namespace fs = std::filesystem;

namespace {

struct Wanted {
    int width = 0, height = 0;  // 0: size by role
    bool music = false;
};

// folder (relative to the output root) -> name -> what to make
using Plan = std::map<std::string, std::map<std::string, Wanted>>;

unsigned hashName(const std::string& s) {
    unsigned h = 2166136261u;
    for (unsigned char c : s) h = (h ^ c) * 16777619u;
    return h;
}

std::string lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

bool isMediaName(const std::string& s) {
    static const std::regex re(R"(^[A-Za-z0-9_.\-]+\.(png|ogg|PNG|OGG)$)");
    return std::regex_match(s, re) && s.find("..") == std::string::npos;
}

bool readFile(const fs::path& p, std::string& out) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

// Writes only when the bytes differ, so the build sees no change when there is none.
bool writeIfChanged(const fs::path& p, const std::string& bytes) {
    std::string old;
    if (readFile(p, old) && old == bytes) return true;
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    return bool(out);
}

// "name{A..B}rest" -> the names A..B padded to the width of A; several ranges multiply.
std::vector<std::string> expand(const std::string& pattern) {
    static const std::regex re(R"(^(.*)\{(\d+)\.\.(\d+)\}(.*)$)");
    std::smatch m;
    if (!std::regex_match(pattern, m, re)) return {pattern};
    std::vector<std::string> out;
    int a = std::stoi(m[2]), b = std::stoi(m[3]);
    size_t width = m[2].str().size();
    for (int i = a; i <= b; ++i) {
        std::string n = std::to_string(i);
        if (n.size() < width) n.insert(0, width - n.size(), '0');
        for (const std::string& head : expand(m[1].str())) out.push_back(head + n + m[4].str());
    }
    return out;
}

struct Found {
    std::string folder;  // a machine folder named by an enclosing "FolderName", else empty
    std::string key;
    std::string value;
};

std::string stringValue(plist_t node) {
    if (!node || plist_get_node_type(node) != PLIST_STRING) return "";
    char* v = nullptr;
    plist_get_string_val(node, &v);
    std::string out = v ? v : "";
    free(v);
    return out;
}

void collectStrings(plist_t node, const std::string& key, std::string folder, std::vector<Found>& out) {
    switch (plist_get_node_type(node)) {
        case PLIST_STRING:
            out.push_back({folder, key, stringValue(node)});
            break;
        case PLIST_DICT: {
            // The machine list names each machine's files inside the entry
            // that names its folder: those files belong in that folder.
            static const std::regex machineFolder(R"(^MapResource_\d+$)");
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
            for (uint32_t i = 0; i < plist_array_get_size(node); ++i)
                collectStrings(plist_array_get_item(node, i), key, folder, out);
            break;
        default:
            break;
    }
}

// A payline: its cells as (row, column), row 0 at the top.
using Payline = std::vector<std::pair<int, int>>;
// folder -> line value -> cells, from the folder's "LinesRules.plist".
std::map<std::string, std::map<int, Payline>> g_paylines;

void readPaylines(plist_t root, const std::string& folder) {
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
        int value = std::atoi(stringValue(plist_dict_get_item(rule, "lines_value")).c_str());
        Payline cells;
        for (int e = 1; e <= 5; ++e) {
            std::string cell =
                stringValue(plist_dict_get_item(rule, ("rule_element" + std::to_string(e)).c_str()));
            int row = -1, col = -1;
            if (std::sscanf(cell.c_str(), "{%d,%d}", &row, &col) == 2 && row >= 0 && row < 3 && col >= 0 &&
                col < 5)
                cells.emplace_back(row, col);
        }
        if (value > 0 && cells.size() == 5) g_paylines[folder][value] = cells;
    }
    free(it);
}

// Every media name a property list mentions, with whether it is background
// music, into `folder` (or the machine folder an entry names).
void scanPlist(const fs::path& p, const std::string& folder, Plan& plan) {
    std::string bytes;
    if (!readFile(p, bytes)) return;
    plist_t root = nullptr;
    plist_from_memory(bytes.data(), uint32_t(bytes.size()), &root);
    if (!root) {
        std::fprintf(stderr, "content: %s is not a property list; skipped\n", p.string().c_str());
        return;
    }
    if (p.filename() == "LinesRules.plist") readPaylines(root, folder);
    std::vector<Found> strings;
    collectStrings(root, "", "", strings);
    plist_free(root);
    for (const Found& f : strings) {
        if (!isMediaName(f.value)) continue;
        Wanted& w = plan[f.folder.empty() ? folder : "server/" + f.folder][f.value];
        if (f.key.rfind("MUSIC_BG", 0) == 0) w.music = true;
    }
}

void scanFolder(const fs::path& dir, const std::string& folder, Plan& plan) {
    if (!fs::is_directory(dir)) return;
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.is_regular_file() && lower(e.path().extension().string()) == ".plist")
            files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const auto& f : files) scanPlist(f, folder, plan);
}

// --- drawing -------------------------------------------------------------

using Rgba = Canvas::Rgba;

Rgba hue(unsigned h, float sat, float val, uint8_t alpha = 255) {
    float hh = float(h % 360) / 60.0f;
    float c = val * sat, x = c * (1 - std::fabs(std::fmod(hh, 2.0f) - 1)), m = val - c;
    float r = 0, g = 0, b = 0;
    int seg = int(hh);
    if (seg == 0)
        r = c, g = x;
    else if (seg == 1)
        r = x, g = c;
    else if (seg == 2)
        g = c, b = x;
    else if (seg == 3)
        g = x, b = c;
    else if (seg == 4)
        r = x, b = c;
    else
        r = c, b = x;
    return {uint8_t((r + m) * 255), uint8_t((g + m) * 255), uint8_t((b + m) * 255), alpha};
}

// The name without the state suffixes, so a button's normal, pressed and
// locked images share a colour.
std::string baseOf(const std::string& name) {
    std::string s = name.substr(0, name.size() - 4);
    for (const char* tail : {"-on", "_on", "-off", "_off", "OFF", "off", "_LOCK", "-b", "-anniu"}) {
        if (endsWith(s, tail)) {
            s.erase(s.size() - std::string(tail).size());
            break;
        }
    }
    return s;
}

int frameNumber(const std::string& name) {
    static const std::regex re(R"((\d+)\.png$)");
    std::smatch m;
    if (std::regex_search(name, m, re)) return std::stoi(m[1]);
    return -1;
}

void defaultSize(const std::string& name, int& w, int& h) {
    std::string l = lower(name);
    if (l.find("close") != std::string::npos || l.find("colse") != std::string::npos)
        w = h = 60;
    else if (l.find("icon") != std::string::npos)
        w = 200, h = 140;
    else if (l.find("bg") != std::string::npos)
        w = 600, h = 400;
    else if (l.find("bn") != std::string::npos || l.find("btn") != std::string::npos ||
             l.find("button") != std::string::npos || l.find("anniu") != std::string::npos)
        w = 120, h = 60;
    else if (l.find("line") != std::string::npos)
        w = 640, h = 60;
    else
        w = h = 120;
}

void label(Canvas& c, const std::string& name, float cy, int size) {
    Rgba shadow{0, 0, 0, 200}, white{255, 255, 255, 255};
    c.text(name, c.width() / 2.0f + 1, cy + 1, c.width() - 4, size, shadow);
    c.text(name, c.width() / 2.0f, cy, c.width() - 4, size, white);
}

// A background or a light carries its name small in the bottom right-hand
// corner: the screen lays its labels and buttons over the middle, where a
// large name would read as part of them.
void cornerLabel(Canvas& c, const std::string& name) {
    const int box = std::min(c.width() - 8, 240);
    const float cx = c.width() - 4 - box / 2.0f, cy = c.height() - 10.0f;
    Rgba shadow{0, 0, 0, 160}, ink{255, 255, 255, 170};
    c.text(name, cx + 1, cy + 1, box, 12, shadow);
    c.text(name, cx, cy, box, 12, ink);
}

// Ten ordinary symbols and the three special ones, each its own colour and shape.
Canvas drawSymbol(const std::string& name, int machine) {
    const int S = 150;
    Canvas c(S, S);
    std::string id = name.substr(0, 2);
    c.fillRoundRect(3, 3, S - 6, S - 6, 18, Rgba{250, 246, 232, 255});
    c.frameRect(3, 3, S - 6, S - 6, 3, Rgba{90, 80, 60, 255});
    float cx = S / 2.0f, cy = S / 2.0f - 8, r = 46;
    auto poly = [&](int n, float rot, float radius, float inner) {
        std::vector<float> xy;
        int pts = inner > 0 ? n * 2 : n;
        for (int i = 0; i < pts; ++i) {
            float rr = (inner > 0 && i % 2) ? inner : radius;
            float a = rot + float(i) * 2 * float(M_PI) / float(pts);
            xy.push_back(cx + rr * std::cos(a));
            xy.push_back(cy + rr * std::sin(a));
        }
        return xy;
    };
    const float up = -float(M_PI) / 2;
    if (id == "01")
        c.fillCircle(cx, cy, r, Rgba{220, 30, 40, 255});
    else if (id == "02")
        c.fillRect(int(cx - 40), int(cy - 40), 80, 80, Rgba{245, 140, 20, 255});
    else if (id == "03")
        c.fillPolygon(poly(3, up, r + 4, 0), Rgba{230, 200, 0, 255});
    else if (id == "04")
        c.fillPolygon(poly(4, up, r + 2, 0), Rgba{40, 170, 60, 255});
    else if (id == "05")
        c.fillPolygon(poly(6, 0, r, 0), Rgba{20, 180, 210, 255});
    else if (id == "06")
        c.fillPolygon(poly(5, up, r + 4, 20), Rgba{40, 70, 220, 255});
    else if (id == "07") {
        c.fillRect(int(cx - 14), int(cy - 44), 28, 88, Rgba{140, 50, 200, 255});
        c.fillRect(int(cx - 44), int(cy - 14), 88, 28, Rgba{140, 50, 200, 255});
    } else if (id == "08")
        c.fillRing(cx, cy, r, 26, Rgba{235, 90, 170, 255});
    else if (id == "09")
        c.fillPolygon(poly(5, up, r, 0), Rgba{130, 80, 40, 255});
    else if (id == "10")
        c.fillPolygon(poly(8, float(M_PI) / 8, r, 0), Rgba{0, 128, 120, 255});
    else if (id == "0A") {  // bonus: a gold sun
        c.fillPolygon(poly(12, up, r + 6, 30), Rgba{255, 190, 0, 255});
        c.fillCircle(cx, cy, 26, Rgba{200, 110, 0, 255});
    } else if (id == "0B") {  // scatter: scattered purple dots
        for (int i = 0; i < 7; ++i) {
            float a = float(i) * 2 * float(M_PI) / 7;
            c.fillCircle(cx + 32 * std::cos(a), cy + 32 * std::sin(a), 12, Rgba{160, 0, 180, 255});
        }
        c.fillCircle(cx, cy, 14, Rgba{90, 0, 110, 255});
    } else if (id == "0C") {  // wild: rainbow bars
        Rgba bars[] = {{230, 30, 30, 255}, {250, 150, 0, 255}, {240, 220, 0, 255},
                       {30, 180, 60, 255}, {30, 90, 230, 255}, {130, 40, 200, 255}};
        for (int i = 0; i < 6; ++i) c.fillRect(int(cx - 48), int(cy - 45 + i * 15), 96, 15, bars[i]);
    }
    const char* word = id == "0A" ? "BONUS" : id == "0B" ? "SCATTER" : id == "0C" ? "WILD" : nullptr;
    if (word) {
        c.text(word, cx + 1, cy + 1, S - 20, 26, Rgba{0, 0, 0, 255}, true);
        c.text(word, cx, cy, S - 20, 26, Rgba{255, 255, 255, 255}, true);
    } else {
        Rgba ink = id == "08" ? Rgba{110, 0, 60, 255} : Rgba{255, 255, 255, 255};
        c.text(id, cx, cy, S - 20, 34, ink, true);
    }
    std::string caption = machine > 1 ? name + " m" + std::to_string(machine) : name;
    c.text(caption, cx, S - 20, S - 16, 18, Rgba{40, 30, 20, 255});
    return c;
}

Canvas drawImage(const std::string& name, int w, int h) {
    Canvas c(w, h);
    std::string l = lower(name);
    // Frames of a series share their colour; only the moving dot tells them apart.
    std::string family = baseOf(name);
    while (!family.empty() && std::isdigit(static_cast<unsigned char>(family.back()))) family.pop_back();
    unsigned hh = hashName(family);
    bool pressed = endsWith(l, "-on.png") || endsWith(l, "_on.png");
    bool off = l.find("off") != std::string::npos || l.find("lock") != std::string::npos;
    int frame = frameNumber(name);
    int textSize = std::max(10, std::min(h / 4, 28));

    if (name == "frame_01.png") {
        // A frame with a transparent middle: the payline mask cuts the line there.
        c.frameRect(0, 0, w, h, 12, Rgba{255, 210, 40, 255});
        c.text(name, w / 2.0f, 20, w - 28, 12, Rgba{120, 60, 0, 255});
        return c;
    }
    if (name == "lizi.png") {
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i) {
                float d = std::hypot(i + 0.5f - w / 2.0f, j + 0.5f - h / 2.0f) / (w / 2.0f);
                c.blend(i, j, Rgba{255, 255, 255, 255}, std::max(0.0f, 1 - d) * std::max(0.0f, 1 - d));
            }
        return c;
    }
    if (l.rfind("lv_num", 0) == 0) {
        c.text(std::to_string(frame % 10), w / 2.0f, h / 2.0f, w, h, Rgba{255, 230, 80, 255}, true);
        return c;
    }
    // The store's rows and tabs are buttons whatever their names say.
    const bool store = l.rfind("store_", 0) == 0;
    if (name == "c-coins.png" || (l.find("coin") != std::string::npos && !store)) {
        c.fillCircle(w / 2.0f, h / 2.0f, std::min(w, h) / 2.0f - 1, Rgba{250, 200, 30, 255});
        c.fillRing(w / 2.0f, h / 2.0f, std::min(w, h) / 2.0f - 4, std::min(w, h) / 2.0f - 7,
                   Rgba{190, 130, 0, 255});
        if (w > 60) label(c, name, h / 2.0f, textSize);
        return c;
    }
    // Idle lights of the bonus boxes ("sg00n", "boxNsg0n") and machine 1's
    // bonus-screen glow ("HL00n") lie over the boxes: they shine, they do not cover.
    bool boxLight = l.rfind("sg00", 0) == 0 || l.rfind("hl00", 0) == 0 ||
                    (l.rfind("box", 0) == 0 && l.find("sg") != std::string::npos);
    if (boxLight || l.find("light") != std::string::npos || l.find("glow") != std::string::npos ||
        l.rfind("win_000", 0) == 0 || l.find("ghao") != std::string::npos) {
        Rgba col = hue(hh, 0.5f, 1.0f);
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i) {
                float dx = (i + 0.5f - w / 2.0f) / (w / 2.0f), dy = (j + 0.5f - h / 2.0f) / (h / 2.0f);
                float d = std::sqrt(dx * dx + dy * dy);
                c.blend(i, j, col, std::max(0.0f, 1 - d) * 0.8f);
            }
        // A light shines behind a number or a symbol: its name stays out of the way.
        cornerLabel(c, name);
        return c;
    }
    if (l.find("headpic") != std::string::npos) {
        c.fillRoundRect(0, 0, w, h, 10, hue(hashName(name) * 7, 0.5f, 0.8f));
        c.fillCircle(w / 2.0f, h * 0.38f, h * 0.2f, Rgba{255, 225, 190, 255});
        c.fillCircle(w / 2.0f, h * 1.0f, h * 0.4f, Rgba{255, 225, 190, 255});
        c.text(std::to_string(frame), w / 2.0f, h * 0.38f, w, h / 5, Rgba{60, 40, 20, 255}, true);
        c.text(name, w / 2.0f, h - 10.0f, w - 4, 10, Rgba{0, 0, 0, 255});
        return c;
    }
    if (name == "wheel_0.png") {
        float r = std::min(w, h) / 2.0f - 2;
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i) {
                float dx = i + 0.5f - w / 2.0f, dy = j + 0.5f - h / 2.0f;
                float d = std::hypot(dx, dy);
                if (d > r) continue;
                // Segments are centred on the labels, the first straight up.
                float turn = (std::atan2(dy, dx) + float(M_PI) + float(M_PI) / 12) / (2 * float(M_PI));
                int seg = int(turn * 12) % 12;
                c.blend(i, j, hue(unsigned(seg) * 30, 0.7f, 0.95f), std::min(1.0f, r - d + 0.5f));
            }
        label(c, name, h / 2.0f, 28);
        return c;
    }

    bool full = w >= 900;
    // A text field's background: typed text goes over its middle, so it is a
    // light box with its name small in the corner.
    if (l.find("textinput") != std::string::npos) {
        c.fillRoundRect(0, 0, w, h, std::min(w, h) / 4, Rgba{60, 60, 60, 255});
        c.fillRoundRect(2, 2, w - 4, h - 4, std::min(w, h) / 4 - 1, Rgba{236, 236, 228, 255});
        const int box = std::min(w - 8, 160);
        c.text(name, w - 4 - box / 2.0f, h - 7.0f, box, 9, Rgba{90, 90, 90, 200});
        return c;
    }
    bool namedButton = l.find("bn") != std::string::npos || l.find("btn") != std::string::npos ||
                       l.find("anniu") != std::string::npos || l.find("close") != std::string::npos ||
                       l.find("colse") != std::string::npos;
    bool button = !full && (namedButton || h <= 80);
    if (full) {
        c.verticalGradient(hue(hh, 0.6f, 0.45f), hue(hh + 30, 0.7f, 0.2f));
        for (int x = 0; x < w; x += 80) c.fillRect(x, 0, 1, h, Rgba{255, 255, 255, 40});
        for (int y = 0; y < h; y += 80) c.fillRect(0, y, w, 1, Rgba{255, 255, 255, 40});
        cornerLabel(c, name);
        return c;
    }
    Rgba fill = off ? Rgba{120, 120, 120, 255} : hue(hh, 0.65f, pressed ? 1.0f : 0.75f);
    if (button) {
        c.fillRoundRect(0, 0, w, h, std::min(w, h) / 4, Rgba{30, 30, 30, 255});
        c.fillRoundRect(3, 3, w - 6, h - 6, std::min(w, h) / 4 - 2, fill);
        if (pressed) c.frameRect(6, 6, w - 12, h - 12, 2, Rgba{255, 255, 255, 200});
    } else {
        // A rules page hides the reels behind it; other panels let them show a little.
        const bool page = l.rfind("rules_page", 0) == 0;
        c.fillRoundRect(0, 0, w, h, 12, hue(hh, 0.5f, 0.35f, page ? 255 : 230));
        c.frameRect(0, 0, w, h, 3, hue(hh, 0.6f, 0.9f));
    }
    if (frame >= 0 && !namedButton && l.find("bg") == std::string::npos) {
        // Frames of a series differ visibly: a dot walks around the image.
        float a = float(frame) * 0.7f;
        c.fillCircle(w / 2.0f + std::cos(a) * w * 0.3f, h / 2.0f + std::sin(a) * h * 0.3f,
                     std::min(w, h) * 0.1f, Rgba{255, 255, 255, 220});
    }
    // A store row carries its amounts and price in labels over the middle.
    const bool storeRow = store && w >= 200 && l.find("bg") == std::string::npos;
    if ((!button && l.find("bg") != std::string::npos) || storeRow) {
        cornerLabel(c, name);
    } else {
        label(c, name, h / 2.0f, textSize);
    }
    return c;
}

bool encodePng(const Canvas& c, std::string& out) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(c.width());
    image.height = png_uint_32(c.height());
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, c.pixels().data(), 0, nullptr)) return false;
    out.assign(size, '\0');
    if (!png_image_write_to_memory(&image, &out[0], &size, 0, c.pixels().data(), 0, nullptr)) return false;
    out.resize(size);
    return true;
}

const char* kSymbols[] = {"01.png", "02.png", "03.png", "04.png", "05.png", "06.png", "07.png",
                          "08.png", "09.png", "10.png", "0A.png", "0B.png", "0C.png"};

// The reel sheet: frames 150 px square on a grid, in the sprite-sheet format
// the engine's frame cache reads ("frames" and "metadata", format 2).
bool writeSheet(const fs::path& dir, int machine, std::set<fs::path>& produced) {
    const int S = 150, pad = 2, cols = 4, rows = 4;
    Canvas sheet(cols * (S + pad), rows * (S + pad));
    std::ostringstream frames;
    for (int i = 0; i < 13; ++i) {
        Canvas sym = drawSymbol(kSymbols[i], machine);
        int x = (i % cols) * (S + pad), y = (i / cols) * (S + pad);
        for (int j = 0; j < S; ++j)
            for (int k = 0; k < S; ++k) {
                const uint8_t* p = &sym.pixels()[(size_t(j) * S + k) * 4];
                sheet.blend(x + k, y + j, Rgba{p[0], p[1], p[2], p[3]});
            }
        frames << "\t\t<key>" << kSymbols[i] << "</key>\n\t\t<dict>\n"
               << "\t\t\t<key>frame</key>\n\t\t\t<string>{{" << x << "," << y << "},{" << S << "," << S
               << "}}</string>\n"
               << "\t\t\t<key>offset</key>\n\t\t\t<string>{0,0}</string>\n"
               << "\t\t\t<key>rotated</key>\n\t\t\t<false/>\n"
               << "\t\t\t<key>sourceColorRect</key>\n\t\t\t<string>{{0,0},{" << S << "," << S
               << "}}</string>\n"
               << "\t\t\t<key>sourceSize</key>\n\t\t\t<string>{" << S << "," << S << "}</string>\n"
               << "\t\t</dict>\n";
    }
    std::ostringstream plist;
    plist << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
          << "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
             "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
          << "<plist version=\"1.0\">\n<dict>\n\t<key>frames</key>\n\t<dict>\n"
          << frames.str() << "\t</dict>\n\t<key>metadata</key>\n\t<dict>\n"
          << "\t\t<key>format</key>\n\t\t<integer>2</integer>\n"
          << "\t\t<key>realTextureFileName</key>\n\t\t<string>TurnPicture.png</string>\n"
          << "\t\t<key>size</key>\n\t\t<string>{" << sheet.width() << "," << sheet.height() << "}</string>\n"
          << "\t\t<key>textureFileName</key>\n\t\t<string>TurnPicture.png</string>\n"
          << "\t</dict>\n</dict>\n</plist>\n";
    std::string png;
    if (!encodePng(sheet, png)) return false;
    produced.insert(dir / "TurnPicture.png");
    produced.insert(dir / "TurnPicture.plist");
    return writeIfChanged(dir / "TurnPicture.png", png) &&
           writeIfChanged(dir / "TurnPicture.plist", plist.str());
}

// A payline pattern: a thick path through the line's five cells, in an image
// centred on the reel window (layout (512, 410), cells 160 layout units apart,
// one layout unit per pixel).
Canvas drawPaylines(const std::string& name, const std::vector<std::pair<int, Payline>>& lines) {
    Canvas c(700, 400);
    for (const auto& [value, cells] : lines) {
        Rgba col = hue(unsigned(value) * 47, 0.8f, 1.0f);
        auto px = [](int column) { return 28.0f + 160.0f * float(column); };
        auto py = [](int row) { return 40.0f + 160.0f * float(row); };
        for (size_t i = 0; i + 1 < cells.size(); ++i) {
            float x0 = px(cells[i].second), y0 = py(cells[i].first);
            float x1 = px(cells[i + 1].second), y1 = py(cells[i + 1].first);
            float dx = x1 - x0, dy = y1 - y0, len = std::hypot(dx, dy);
            float nx = -dy / len * 5, ny = dx / len * 5;
            c.fillPolygon({x0 + nx, y0 + ny, x1 + nx, y1 + ny, x1 - nx, y1 - ny, x0 - nx, y0 - ny}, col);
        }
        for (const auto& cell : cells) c.fillCircle(px(cell.second), py(cell.first), 6, col);
    }
    c.text(name, 80, 14, 150, 14,
           lines.size() == 1 ? hue(unsigned(lines[0].first) * 47, 0.8f, 1.0f) : Rgba{255, 255, 255, 255});
    return c;
}

bool makeFile(const fs::path& path, const std::string& folder, const std::string& name, const Wanted& want) {
    std::string bytes;
    static const std::regex lineRe(R"(^line(\d+)\.png$)");
    std::smatch m;
    const auto& own = g_paylines[folder];
    const auto& lines = own.empty() ? g_paylines["package"] : own;
    if (!lines.empty() && (std::regex_match(name, m, lineRe) || name == "line_all.png")) {
        std::vector<std::pair<int, Payline>> chosen;
        for (const auto& [value, cells] : lines)
            if (name == "line_all.png" || value == std::stoi(m[1])) chosen.emplace_back(value, cells);
        if (!chosen.empty())
            return encodePng(drawPaylines(name, chosen), bytes) && writeIfChanged(path, bytes);
    }
    if (endsWith(lower(name), ".ogg")) {
        if (!OggTone::encode(hashName(name), want.music ? 3.0f : 0.4f, bytes)) return false;
    } else {
        int w = want.width, h = want.height;
        if (w <= 0 || h <= 0) defaultSize(name, w, h);
        if (!encodePng(drawImage(name, w, h), bytes)) return false;
    }
    return writeIfChanged(path, bytes);
}

bool readNames(const fs::path& file, std::map<std::string, std::map<std::string, Wanted>>& sections) {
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
        if (ss >> second && std::regex_match(second, m, sizeRe)) {
            w.width = std::stoi(m[1]);
            w.height = std::stoi(m[2]);
        }
        for (const std::string& n : expand(first)) sections[section][n] = w;
    }
    return true;
}

}  // namespace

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
    std::map<std::string, std::map<std::string, Wanted>> sections;
    if (!readNames(source / "generator" / "names.txt", sections)) {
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
    std::sort(machines.begin(), machines.end());

    Plan plan;
    plan["package"] = sections["package"];
    for (const auto& [n, w] : sections["machine"]) plan["package"][n] = w;
    scanFolder(source / "package", "package", plan);
    plan["server"] = sections["server"];
    scanFolder(source / "server", "server", plan);
    for (const auto& [dir, level] : machines) {
        std::string key = "server/" + dir;
        for (const auto& [n, w] : sections["machine"]) plan[key][n] = w;
        scanFolder(source / "server" / dir, key, plan);
    }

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
            fs::path rel = fs::relative(f, source);
            std::string bytes;
            if (!readFile(f, bytes) || !writeIfChanged(output / rel, bytes)) ++failures;
            produced.insert(output / rel);
        }
    }
    if (!writeSheet(output / "package", 1, produced)) ++failures;
    for (const auto& [dir, level] : machines)
        if (!writeSheet(output / "server" / dir, level, produced)) ++failures;

    size_t made = 0;
    for (const auto& [folder, names] : plan) {
        for (const auto& [name, want] : names) {
            fs::path p = output / folder / name;
            if (produced.count(p)) continue;
            if (!makeFile(p, folder, name, want)) {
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
