/*
 * Rasterises shapes and text on the CPU into a byte buffer. Apart from clear and verticalGradient,
 * which overwrite pixels, the drawing calls work out a coverage per pixel and pass it to blend,
 * which composites it and ignores points outside the surface. Text uses a font cache shared by all
 * canvases: openFonts must set the two paths before text is drawn, and closeFonts ends the life of
 * the cached handles.
 */
#include "Canvas.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

std::string g_regular, g_bold;
std::map<std::pair<bool, int>, TTF_Font*> g_fonts;

// Opens a font on its first use at a given weight and size, then returns the cached handle. A
// failed open is stored as null too, so the same key answers null until closeFonts empties the
// map.
TTF_Font* font(bool bold, int size) {
    auto key = std::make_pair(bold, size);
    auto it = g_fonts.find(key);
    if (it != g_fonts.end()) return it->second;
    TTF_Font* f = TTF_OpenFont((bold ? g_bold : g_regular).c_str(), size);
    g_fonts[key] = f;
    return f;
}

bool inside(const std::vector<float>& xy, float x, float y) {
    bool in = false;
    size_t n = xy.size() / 2;
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        float xi = xy[i * 2], yi = xy[i * 2 + 1], xj = xy[j * 2], yj = xy[j * 2 + 1];
        // Each edge crossed by a ray running right from the point flips the answer. The first test
        // also means that yi and yj differ, so a horizontal edge never reaches the division.
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
    }
    return in;
}

}  // namespace

Canvas::Canvas(int width, int height) : w_(width), h_(height), px_(size_t(width) * height * 4, 0) {}

void Canvas::clear(Rgba c) {
    for (size_t i = 0; i < px_.size(); i += 4) {
        px_[i] = c.r;
        px_[i + 1] = c.g;
        px_[i + 2] = c.b;
        px_[i + 3] = c.a;
    }
}

void Canvas::blend(int x, int y, Rgba c, float coverage) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_ || coverage <= 0) return;
    uint8_t* p = &px_[(size_t(y) * w_ + x) * 4];
    float sa = c.a / 255.0f * std::min(coverage, 1.0f);
    float da = p[3] / 255.0f;
    // Source-over for straight alpha: colours are weighted by their alphas, then divided by the
    // resulting alpha. White at alpha 128 over opaque black gives oa = 1 and a grey of 128; over a
    // transparent pixel the source colour comes through unchanged.
    float oa = sa + da * (1 - sa);
    if (oa <= 0) return;
    auto mix = [&](uint8_t s, uint8_t d) { return uint8_t(std::lround((s * sa + d * da * (1 - sa)) / oa)); };
    p[0] = mix(c.r, p[0]);
    p[1] = mix(c.g, p[1]);
    p[2] = mix(c.b, p[2]);
    p[3] = uint8_t(std::lround(oa * 255));
}

void Canvas::fillRect(int x, int y, int w, int h, Rgba c) {
    for (int j = std::max(0, y); j < std::min(h_, y + h); ++j)
        for (int i = std::max(0, x); i < std::min(w_, x + w); ++i) blend(i, j, c);
}

void Canvas::verticalGradient(Rgba top, Rgba bottom) {
    for (int j = 0; j < h_; ++j) {
        // A one-row canvas has no span to divide by and takes the top colour.
        float t = h_ > 1 ? float(j) / float(h_ - 1) : 0;
        Rgba c{uint8_t(top.r + (bottom.r - top.r) * t), uint8_t(top.g + (bottom.g - top.g) * t),
               uint8_t(top.b + (bottom.b - top.b) * t), uint8_t(top.a + (bottom.a - top.a) * t)};
        for (int i = 0; i < w_; ++i) {
            uint8_t* p = &px_[(size_t(j) * w_ + i) * 4];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    }
}

void Canvas::frameRect(int x, int y, int w, int h, int t, Rgba c) {
    fillRect(x, y, w, t, c);
    fillRect(x, y + h - t, w, t, c);
    // The sides leave out the top and bottom bands, so a translucent colour is not blended twice
    // at the corners.
    fillRect(x, y + t, t, h - 2 * t, c);
    fillRect(x + w - t, y + t, t, h - 2 * t, c);
}

void Canvas::fillRoundRect(int x, int y, int w, int h, int radius, Rgba c) {
    // Capping at half the shorter side keeps the lower clamp bounds below from passing the upper
    // ones.
    radius = std::max(0, std::min(radius, std::min(w, h) / 2));
    for (int j = std::max(0, y); j < std::min(h_, y + h); ++j) {
        for (int i = std::max(0, x); i < std::min(w_, x + w); ++i) {
            float px = i + 0.5f, py = j + 0.5f;
            float cx = std::clamp(px, float(x + radius), float(x + w - radius));
            float cy = std::clamp(py, float(y + radius), float(y + h - radius));
            // This is the distance to the rectangle shrunk by the radius; only near its corners is
            // it diagonal, which rounds them.
            float d = std::hypot(px - cx, py - cy);
            float cov = std::clamp(radius + 0.5f - d, 0.0f, 1.0f);
            // With no radius d is 0, and the formula would give half coverage everywhere.
            if (radius == 0) cov = 1;
            blend(i, j, c, cov);
        }
    }
}

void Canvas::fillPolygon(const std::vector<float>& xy, Rgba c) {
    if (xy.size() < 6) return;
    float minX = xy[0], maxX = xy[0], minY = xy[1], maxY = xy[1];
    for (size_t i = 0; i < xy.size(); i += 2) {
        minX = std::min(minX, xy[i]);
        maxX = std::max(maxX, xy[i]);
        minY = std::min(minY, xy[i + 1]);
        maxY = std::max(maxY, xy[i + 1]);
    }
    for (int j = std::max(0, int(minY)); j <= std::min(h_ - 1, int(maxY)); ++j) {
        for (int i = std::max(0, int(minX)); i <= std::min(w_ - 1, int(maxX)); ++i) {
            int hits = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx) hits += inside(xy, i + (sx + 0.5f) / 4, j + (sy + 0.5f) / 4);
            if (hits) blend(i, j, c, hits / 16.0f);
        }
    }
}

void Canvas::fillCircle(float cx, float cy, float r, Rgba c) {
    fillRing(cx, cy, r, 0, c);
}

void Canvas::fillRing(float cx, float cy, float outer, float inner, Rgba c) {
    for (int j = std::max(0, int(cy - outer - 1)); j <= std::min(h_ - 1, int(cy + outer + 1)); ++j) {
        for (int i = std::max(0, int(cx - outer - 1)); i <= std::min(w_ - 1, int(cx + outer + 1)); ++i) {
            float d = std::hypot(i + 0.5f - cx, j + 0.5f - cy);
            float cov = std::clamp(outer + 0.5f - d, 0.0f, 1.0f);
            // A plain disc skips this, because at d = 0 it would cut the centre to half coverage.
            if (inner > 0) cov = std::min(cov, std::clamp(d - inner + 0.5f, 0.0f, 1.0f));
            blend(i, j, c, cov);
        }
    }
}

bool Canvas::text(const std::string& s, float cx, float cy, int maxWidth, int pointSize, Rgba c, bool bold) {
    for (int size = pointSize; size >= 6; --size) {
        TTF_Font* f = font(bold, size);
        if (!f) return false;
        int tw = 0, th = 0;
        if (TTF_SizeUTF8(f, s.c_str(), &tw, &th) != 0) return false;
        // Size 6 is drawn even when too wide; the return value then reports the misfit.
        if (tw > maxWidth && size > 6) continue;
        SDL_Surface* surf = TTF_RenderUTF8_Blended(f, s.c_str(), SDL_Color{c.r, c.g, c.b, 255});
        if (!surf) return false;
        // On a little-endian machine this format lays the bytes out as R, G, B, A, so alpha is at
        // offset 3.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surf, SDL_PIXELFORMAT_ABGR8888, 0);
        SDL_FreeSurface(surf);
        if (!rgba) return false;
        int x0 = int(std::lround(cx - rgba->w / 2.0f)), y0 = int(std::lround(cy - rgba->h / 2.0f));
        for (int j = 0; j < rgba->h; ++j) {
            const uint8_t* row = static_cast<const uint8_t*>(rgba->pixels) + j * rgba->pitch;
            for (int i = 0; i < rgba->w; ++i)
                blend(x0 + i, y0 + j, c, row[i * 4 + 3] / 255.0f * (c.a / 255.0f));
        }
        SDL_FreeSurface(rgba);
        return tw <= maxWidth;
    }
    return false;
}

bool Canvas::openFonts(const std::string& regular, const std::string& bold) {
    if (TTF_Init() != 0) return false;
    g_regular = regular;
    g_bold = bold;
    // Opening one size of each weight shows at once whether both paths work.
    return font(false, 12) && font(true, 12);
}

void Canvas::closeFonts() {
    for (auto& f : g_fonts)
        if (f.second) TTF_CloseFont(f.second);
    g_fonts.clear();
    TTF_Quit();
}
