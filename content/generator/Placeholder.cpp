#include "Placeholder.h"

#include <algorithm>
#include <cmath>
#include <regex>

namespace {

using Rgba = Canvas::Rgba;

// Converts hue in degrees, saturation and value to RGB. The modulo keeps seg between 0 and 5. For
// 90, 0.7, 0.95: hh = 1.5, c = 0.665, x = 0.3325 and m = 0.285, so segment 1 yields 157, 242, 72.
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
    // Drops a four-character extension such as ".png". Only the first matching tail is then
    // removed, so "-off" and "_off" stand before "off" to take their separator along.
    std::string s = name.substr(0, name.size() - 4);
    for (const char* tail : {"-on", "_on", "-off", "_off", "OFF", "off", "_LOCK", "-b", "-anniu"}) {
        if (endsWith(s, tail)) {
            s.erase(s.size() - std::string(tail).size());
            break;
        }
    }
    return s;
}

// Reads the digits right before ".png", so "box007.png" gives 7; -1 means the name has none.
int frameNumber(const std::string& name) {
    static const std::regex re(R"((\d+)\.png$)");
    std::smatch m;
    if (std::regex_search(name, m, re)) return std::stoi(m[1]);
    return -1;
}

// The dark copy goes down first, one pixel right and down, to keep the white text legible on light
// fills.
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
    // Canvas::text centres its string, so cx is the middle of a box that ends 4 pixels from the
    // right edge: a width of 600 gives box 240 and cx 476.
    const float cx = c.width() - 4 - box / 2.0f, cy = c.height() - 10.0f;
    Rgba shadow{0, 0, 0, 160}, ink{255, 255, 255, 170};
    c.text(name, cx + 1, cy + 1, box, 12, shadow);
    c.text(name, cx, cy, box, 12, ink);
}

}  // namespace

// Guesses a size from words in the name, ignoring case. The first match wins, so "btn_close.png"
// is 60 by 60 and not 120 by 60.
void Placeholder::defaultSize(const std::string& name, int& w, int& h) {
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

Canvas Placeholder::symbol(const std::string& name, int machine) {
    const int S = 150;
    Canvas c(S, S);
    // The id is case-sensitive. One that matches no branch below still gets the tile, its id as
    // text and the caption.
    std::string id = name.substr(0, 2);
    c.fillRoundRect(3, 3, S - 6, S - 6, 18, Rgba{250, 246, 232, 255});
    c.frameRect(3, 3, S - 6, S - 6, 3, Rgba{90, 80, 60, 255});
    // The centre sits 8 pixels above the middle to leave room for the caption.
    float cx = S / 2.0f, cy = S / 2.0f - 8, r = 46;
    // Builds the points of a regular polygon, or of a star when inner is above 0: the corners then
    // double and alternate between the two radii, so n = 5 makes ten points.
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
    // Rows count downwards, so a negative angle points to the top.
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
        // Six bars of 15 pixels make a block 90 high, centred on cy.
        for (int i = 0; i < 6; ++i) c.fillRect(int(cx - 48), int(cy - 45 + i * 15), 96, 15, bars[i]);
    }
    const char* word = id == "0A" ? "BONUS" : id == "0B" ? "SCATTER" : id == "0C" ? "WILD" : nullptr;
    if (word) {
        c.text(word, cx + 1, cy + 1, S - 20, 26, Rgba{0, 0, 0, 255}, true);
        c.text(word, cx, cy, S - 20, 26, Rgba{255, 255, 255, 255}, true);
    } else {
        // The ring's hole shows the pale tile behind the id, where white text would be hard to
        // read.
        Rgba ink = id == "08" ? Rgba{110, 0, 60, 255} : Rgba{255, 255, 255, 255};
        c.text(id, cx, cy, S - 20, 34, ink, true);
    }
    // Machine 1 keeps the bare name; others add their number, as in "01.png m2".
    std::string caption = machine > 1 ? name + " m" + std::to_string(machine) : name;
    c.text(caption, cx, S - 20, S - 16, 18, Rgba{40, 30, 20, 255});
    return c;
}

// Special names are handled first and return early; what is left becomes a full-screen background,
// a button or a panel, decided by size and name.
Canvas Placeholder::image(const std::string& name, int w, int h) {
    Canvas c(w, h);
    std::string l = lower(name);
    // Frames of a series share their colour; only the moving dot tells them apart.
    std::string family = baseOf(name);
    while (!family.empty() && std::isdigit(static_cast<unsigned char>(family.back()))) family.pop_back();
    unsigned hh = hashName(family);
    bool pressed = endsWith(l, "-on.png") || endsWith(l, "_on.png");
    bool off = l.find("off") != std::string::npos || l.find("lock") != std::string::npos;
    int frame = frameNumber(name);
    // A quarter of the height, held between 10 and 28: a 60-pixel button gets 15.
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
                // Squaring the falloff concentrates the glow: halfway out, coverage is 0.25 and
                // not 0.5.
                c.blend(i, j, Rgba{255, 255, 255, 255}, std::max(0.0f, 1 - d) * std::max(0.0f, 1 - d));
            }
        return c;
    }
    // rfind with position 0 can match only at the start, which makes it a prefix test.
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
        // Small coins stay unlabelled, since the name would not be readable on them.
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
                // Scaling each axis by its own half-size makes the glow an ellipse that fades to
                // nothing where it touches the image's edges.
                float dx = (i + 0.5f - w / 2.0f) / (w / 2.0f), dy = (j + 0.5f - h / 2.0f) / (h / 2.0f);
                float d = std::sqrt(dx * dx + dy * dy);
                c.blend(i, j, col, std::max(0.0f, 1 - d) * 0.8f);
            }
        // A light shines behind a number or a symbol: its name stays out of the way.
        cornerLabel(c, name);
        return c;
    }
    if (l.find("headpic") != std::string::npos) {
        // The whole name is hashed here, not the family, so that numbered portraits can differ in
        // colour.
        c.fillRoundRect(0, 0, w, h, 10, hue(hashName(name) * 7, 0.5f, 0.8f));
        c.fillCircle(w / 2.0f, h * 0.38f, h * 0.2f, Rgba{255, 225, 190, 255});
        // The shoulders are a circle centred on the bottom edge; its lower half falls outside the
        // canvas and is clipped.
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
                // Straight up gives turn * 12 = 3.5, so segment 3 with hue 90. An angle of exactly
                // pi gives 12.5, which the modulo folds back to segment 0, on the left.
                int seg = int(turn * 12) % 12;
                // Coverage falls from 1 to 0.5 over the last half pixel, which softens the rim.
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
        // Insetting the light box by 2 pixels leaves the dark one visible as a border.
        c.fillRoundRect(2, 2, w - 4, h - 4, std::min(w, h) / 4 - 1, Rgba{236, 236, 228, 255});
        const int box = std::min(w - 8, 160);
        c.text(name, w - 4 - box / 2.0f, h - 7.0f, box, 9, Rgba{90, 90, 90, 200});
        return c;
    }
    bool namedButton = l.find("bn") != std::string::npos || l.find("btn") != std::string::npos ||
                       l.find("anniu") != std::string::npos || l.find("close") != std::string::npos ||
                       l.find("colse") != std::string::npos;
    // An image up to 80 pixels high counts as a button even when its name does not say so, but a
    // full-width one never does.
    bool button = !full && (namedButton || h <= 80);
    if (full) {
        // The gradient overwrites pixels, so it has to come before the grid and the name.
        c.verticalGradient(hue(hh, 0.6f, 0.45f), hue(hh + 30, 0.7f, 0.2f));
        for (int x = 0; x < w; x += 80) c.fillRect(x, 0, 1, h, Rgba{255, 255, 255, 40});
        for (int y = 0; y < h; y += 80) c.fillRect(0, y, w, 1, Rgba{255, 255, 255, 40});
        cornerLabel(c, name);
        return c;
    }
    // The off state wins over pressed: its grey replaces the family hue, while a pressed button
    // keeps the hue at full brightness.
    Rgba fill = off ? Rgba{120, 120, 120, 255} : hue(hh, 0.65f, pressed ? 1.0f : 0.75f);
    if (button) {
        c.fillRoundRect(0, 0, w, h, std::min(w, h) / 4, Rgba{30, 30, 30, 255});
        // On very small buttons this radius can drop below 0, which fillRoundRect raises to 0.
        c.fillRoundRect(3, 3, w - 6, h - 6, std::min(w, h) / 4 - 2, fill);
        if (pressed) c.frameRect(6, 6, w - 12, h - 12, 2, Rgba{255, 255, 255, 200});
    } else {
        // A rules page hides the reels behind it; other panels let them show a little.
        const bool page = l.rfind("rules_page", 0) == 0;
        c.fillRoundRect(0, 0, w, h, 12, hue(hh, 0.5f, 0.35f, page ? 255 : 230));
        c.frameRect(0, 0, w, h, 3, hue(hh, 0.6f, 0.9f));
    }
    // Named buttons and backgrounds get no dot even when their names end in a number.
    if (frame >= 0 && !namedButton && l.find("bg") == std::string::npos) {
        // Frames of a series differ visibly: a dot walks around the image.
        float a = float(frame) * 0.7f;
        // A step of 0.7 radians is about 40 degrees, so the dot needs about nine frames to go
        // round.
        c.fillCircle(w / 2.0f + std::cos(a) * w * 0.3f, h / 2.0f + std::sin(a) * h * 0.3f,
                     std::min(w, h) * 0.1f, Rgba{255, 255, 255, 220});
    }
    // A store row carries its amounts and price in labels over the middle.
    const bool storeRow = store && w >= 200 && l.find("bg") == std::string::npos;
    // The corner keeps the name clear of whatever is laid over the middle.
    if ((!button && l.find("bg") != std::string::npos) || storeRow) {
        cornerLabel(c, name);
    } else {
        label(c, name, h / 2.0f, textSize);
    }
    return c;
}

// Draws each payline as thick segments between cell centres. Five columns and three rows fit the
// canvas: columns run from x = 28 to 668, rows from y = 40 to 360.
Canvas Placeholder::paylines(const std::string& name, const std::vector<std::pair<int, Payline>>& lines) {
    Canvas c(700, 400);
    for (const auto& [value, cells] : lines) {
        // The colour depends only on the line's value, so a line looks the same alone or among
        // others. As 47 and 360 share no factor, values below 360 get different hues: 1 gives 47
        // and 8 gives 16.
        Rgba col = hue(unsigned(value) * 47, 0.8f, 1.0f);
        auto px = [](int column) { return 28.0f + 160.0f * float(column); };
        auto py = [](int row) { return 40.0f + 160.0f * float(row); };
        for (size_t i = 0; i + 1 < cells.size(); ++i) {
            float x0 = px(cells[i].second), y0 = py(cells[i].first);
            float x1 = px(cells[i + 1].second), y1 = py(cells[i + 1].first);
            float dx = x1 - x0, dy = y1 - y0, len = std::hypot(dx, dy);
            // This is the segment's normal scaled to 5 pixels; adding and subtracting it at both
            // ends makes a band 10 wide. Consecutive cells must differ, because len is the
            // divisor.
            float nx = -dy / len * 5, ny = dx / len * 5;
            c.fillPolygon({x0 + nx, y0 + ny, x1 + nx, y1 + ny, x1 - nx, y1 - ny, x0 - nx, y0 - ny}, col);
        }
        // Discs slightly wider than the band cover the notches where segments meet at an angle.
        for (const auto& cell : cells) c.fillCircle(px(cell.second), py(cell.first), 6, col);
    }
    // A picture of a single line has its name in that line's colour; with several lines, or none,
    // the name is white.
    c.text(name, 80, 14, 150, 14,
           lines.size() == 1 ? hue(unsigned(lines[0].first) * 47, 0.8f, 1.0f) : Rgba{255, 255, 255, 255});
    return c;
}
