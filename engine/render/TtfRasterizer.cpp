/*
 * Turns a string into a white, premultiplied texture with SDL2_ttf. rasterize() maps the font name
 * to a file, takes the opened font from a cache keyed by file and pixel size, splits the text at
 * newlines and wraps it, then renders line by line into one pixel buffer. Measuring and drawing
 * use the same font, so a fallback has to be chosen before the wrapping starts. Failures to find
 * or open a font give a result with a null texture.
 */
#include "engine/render/TtfRasterizer.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

namespace engine {

namespace {

// The cast matters for UTF-8 bytes from 0x80 up: as a signed char they would reach std::tolower
// negative, which it does not accept.
std::string lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Byte length of the UTF-8 sequence starting with `c`.
size_t utf8Length(unsigned char c) {
    if (c < 0x80) return 1;
    if ((c >> 5) == 6) return 2;
    if ((c >> 4) == 14) return 3;
    if ((c >> 3) == 30) return 4;
    // A stray continuation or invalid byte counts as one, so loops that step by this length always
    // advance.
    return 1;
}

// Whether the font has a glyph for every character of `text` (invalid bytes count as had).
bool providesAll(TTF_Font* f, const std::string& text) {
    // ASCII is passed over without asking the font, and so is a sequence cut off by the end of the
    // text.
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        size_t n = utf8Length(c);
        if (c >= 0x80 && n > 1 && i + n <= text.size()) {
            // The mask keeps the payload bits of the lead byte, and later bytes add six bits each.
            // E4 B8 AD has n = 3 and mask 0x0F: 4, then 0x138, then 0x4E2D.
            uint32_t cp = c & (0xFF >> (n + 1));
            for (size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
            if (cp != '\n' && !TTF_GlyphIsProvided32(f, cp)) return false;
        }
        i += n;
    }
    return true;
}

// A failed measurement gives 0, which wrap() takes as fitting.
int textWidth(TTF_Font* f, const std::string& s) {
    int w = 0, h = 0;
    if (s.empty() || TTF_SizeUTF8(f, s.c_str(), &w, &h) != 0) return 0;
    return w;
}

// Breaks one paragraph into lines no wider than `maxWidth` pixels (0: no limit).
void wrap(TTF_Font* f, const std::string& para, int maxWidth, std::vector<std::string>& out) {
    // An empty paragraph also leaves here as one empty line, so blank lines in the text keep their
    // height.
    if (maxWidth <= 0 || textWidth(f, para) <= maxWidth) {
        out.push_back(para);
        return;
    }
    // Greedy filling: `line` holds what has been accepted and not yet pushed. With 10-pixel
    // characters and a limit of 50, "aa bb cc" grows to "aa bb"; adding " cc" would make 80, so
    // "aa bb" is pushed and "cc" starts the next line.
    std::string line;
    size_t i = 0;
    while (i < para.size()) {
        // The next word with the spaces before it.
        size_t j = i;
        while (j < para.size() && para[j] == ' ') ++j;
        while (j < para.size() && para[j] != ' ') j += utf8Length(static_cast<unsigned char>(para[j]));
        // A truncated character at the end can carry j past the paragraph; substr clamps the
        // length and the outer loop then stops.
        std::string word = para.substr(i, j - i);
        std::string candidate = line + word;
        if (textWidth(f, candidate) <= maxWidth) {
            line = candidate;
        } else if (!line.empty() && textWidth(f, word.substr(word.find_first_not_of(' '))) <= maxWidth) {
            out.push_back(line);
            // The spaces before the word are dropped at the break, so the new line starts flush
            // with its edge.
            line = word.substr(word.find_first_not_of(' '));
        } else {
            // A word wider than the box: break it between characters.
            if (!line.empty()) {
                out.push_back(line);
                line.clear();
            }
            size_t start = word.find_first_not_of(' ');
            for (size_t k = start; k < word.size();) {
                size_t n = utf8Length(static_cast<unsigned char>(word[k]));
                std::string next = line + word.substr(k, n);
                // The test for an empty line lets one character through even when it is wider than
                // the box, so no empty line is pushed here. The last piece stays in `line`, and
                // the next word may still join it.
                if (!line.empty() && textWidth(f, next) > maxWidth) {
                    out.push_back(line);
                    line = word.substr(k, n);
                } else {
                    line = next;
                }
                k += n;
            }
        }
        i = j;
    }
    out.push_back(line);
}

}  // namespace

// When SDL2_ttf fails to start, ready_ stays false and rasterize() returns an empty result at
// once.
TtfRasterizer::TtfRasterizer(std::string fontDirectory) : dir_(std::move(fontDirectory)) {
    if (!dir_.empty() && dir_.back() != '/') dir_ += '/';
    if (TTF_Init() != 0) {
        logWarning("text: SDL2_ttf does not start (%s); labels stay empty", TTF_GetError());
        return;
    }
    ready_ = true;
}

TtfRasterizer::~TtfRasterizer() {
    // Fonts have to be closed before TTF_Quit. The cache also holds nulls for files that did not
    // open.
    for (auto& f : fonts_)
        if (f.second) TTF_CloseFont(f.second);
    if (ready_) TTF_Quit();
}

// Matching uses the lower-case copy, but the lookup gets the name as given, since file names can
// be case-sensitive. A ".ttf" name that is not found falls through to Liberation, where "bold"
// anywhere in it still picks the bold file.
std::string TtfRasterizer::fontFile(const std::string& fontName) const {
    std::string l = lower(fontName);
    if (l.size() > 4 && l.compare(l.size() - 4, 4, ".ttf") == 0) {
        std::string full = FileUtils::fullPathForFilename(fontName);
        if (!full.empty()) return full;
    }
    bool bold = l.find("bold") != std::string::npos;
    std::string file = dir_ + (bold ? "LiberationSans-Bold.ttf" : "LiberationSans-Regular.ttf");
    return FileUtils::isFileExist(file) ? file : std::string();
}

// Failures are cached as null too, so a file is tried once per size and logged once whatever the
// size. The cache owns the fonts; callers must not close them.
TTF_Font* TtfRasterizer::font(const std::string& file, int pixelSize) {
    auto key = std::make_pair(file, pixelSize);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(file.c_str(), pixelSize);
    if (!f && logged_.insert(file).second)
        logWarning("text: cannot open font %s (%s)", file.c_str(), TTF_GetError());
    fonts_[key] = f;
    return f;
}

TextRasterizer::Result TtfRasterizer::rasterize(const std::string& text, const std::string& fontName,
                                                float fontSize, const Size& dimensions,
                                                TextAlignment alignment, float contentScale) {
    Result result;
    if (!ready_) return result;
    // Counts calls that got past the ready check, including those that end without a texture.
    ++count_;
    float scale = contentScale > 0 ? contentScale : 1.0f;
    std::string file = fontFile(fontName);
    if (file.empty()) {
        // The "name:" prefix keeps font names apart from the file paths that font() puts in the
        // same set.
        if (logged_.insert("name:" + fontName).second)
            logWarning("text: no font file for \"%s\" (is fonts-liberation installed?)", fontName.c_str());
        return result;
    }
    // Rendering happens at target resolution: 12 points at scale 2.0 open the font at 24 pixels.
    // Sizes that round below 1 become 1.
    int pixelSize = std::max(1, int(std::lround(fontSize * scale)));
    TTF_Font* f = font(file, pixelSize);
    if (!f) return result;
    // Texts the named font cannot show (Chinese labels and placeholders) are
    // drawn whole in a fallback font that covers them, when one is installed.
    if (!providesAll(f, text) && FileUtils::isFileExist(kFallbackFont)) {
        // The fallback has to cover the whole text; otherwise the named font stays, even with
        // glyphs lacking.
        if (TTF_Font* other = font(kFallbackFont, pixelSize); other && providesAll(other, text)) f = other;
    }

    int boxW = int(std::lround(dimensions.width * scale));
    int boxH = int(std::lround(dimensions.height * scale));
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        size_t nl = text.find('\n', start);
        // "a\n" yields "a" and an empty line, and an empty text yields one empty line.
        wrap(f, text.substr(start, nl == std::string::npos ? std::string::npos : nl - start), boxW, lines);
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    int lineH = TTF_FontLineSkip(f);
    int widest = 0;
    for (const std::string& l : lines) widest = std::max(widest, textWidth(f, l));
    // At least one pixel each way, because createWithPixels refuses a zero side.
    int texW = boxW > 0 ? boxW : std::max(1, widest);
    int texH = boxH > 0 ? boxH : std::max(1, lineH * int(lines.size()));

    std::vector<uint8_t> px(size_t(texW) * size_t(texH) * 4, 0);
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].empty()) continue;
        SDL_Surface* s = TTF_RenderUTF8_Blended(f, lines[i].c_str(), SDL_Color{255, 255, 255, 255});
        if (!s) continue;
        // On a little-endian machine ABGR8888 lies in memory as R, G, B, A, which is why coverage
        // is read from byte 3 below.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
        SDL_FreeSurface(s);
        if (!rgba) continue;
        // In a texture 100 wide, a line of 60 starts at 20 when centred and at 40 when
        // right-aligned. A line wider than the texture gives a negative start, and the tests on tx
        // clip it.
        int x0 = 0;
        if (alignment == TextAlignment::Center)
            x0 = (texW - rgba->w) / 2;
        else if (alignment == TextAlignment::Right)
            x0 = texW - rgba->w;
        int y0 = int(i) * lineH;
        for (int y = 0; y < rgba->h; ++y) {
            int ty = y0 + y;
            // Lines below a box that is too short are cut off here.
            if (ty < 0 || ty >= texH) continue;
            // Rows are stepped by pitch, since a surface may pad them beyond four bytes per pixel.
            const uint8_t* row = static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * size_t(rgba->pitch);
            for (int x = 0; x < rgba->w; ++x) {
                int tx = x0 + x;
                if (tx < 0 || tx >= texW) continue;
                uint8_t a = row[x * 4 + 3];
                // Taking the larger coverage keeps earlier pixels where the images of neighbouring
                // lines overlap, instead of letting a transparent row erase them.
                uint8_t* p = &px[(size_t(ty) * size_t(texW) + size_t(tx)) * 4];
                // White glyphs, premultiplied: colour equals coverage.
                uint8_t v = std::max(p[3], a);
                p[0] = p[1] = p[2] = p[3] = v;
            }
        }
        SDL_FreeSurface(rgba);
    }
    result.texture = Texture2D::createWithPixels(texW, texH, std::move(px));
    // A given box keeps its exact size in points although the texture was rounded: 10.3 at scale
    // 2.0 makes 21 pixels but stays 10.3. Without a box, 61 pixels become 30.5 points.
    result.contentSize = Size(boxW > 0 ? dimensions.width : float(texW) / scale,
                              boxH > 0 ? dimensions.height : float(texH) / scale);
    return result;
}

}  // namespace engine
