#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct _TTF_Font;

// A small RGBA8 drawing surface (straight alpha, rows from the top) for the
// placeholder art: fills, outlines, polygons with supersampled edges, and text
// through SDL2_ttf.
class Canvas {
  public:
    struct Rgba {
        uint8_t r, g, b, a;
    };

    Canvas(int width, int height);
    int width() const { return w_; }
    int height() const { return h_; }
    const std::vector<uint8_t>& pixels() const { return px_; }

    void clear(Rgba c);
    void blend(int x, int y, Rgba c, float coverage = 1.0f);
    void fillRect(int x, int y, int w, int h, Rgba c);
    void verticalGradient(Rgba top, Rgba bottom);
    // A border `t` pixels wide along the edges of the rectangle.
    void frameRect(int x, int y, int w, int h, int t, Rgba c);
    void fillRoundRect(int x, int y, int w, int h, int radius, Rgba c);
    // Points as x0 y0 x1 y1 ...; even-odd rule, 4×4 samples per pixel.
    void fillPolygon(const std::vector<float>& xy, Rgba c);
    void fillCircle(float cx, float cy, float r, Rgba c);
    void fillRing(float cx, float cy, float outer, float inner, Rgba c);
    // Text centred on (cx, cy), shrunk until it fits `maxWidth`; false when
    // even the smallest size does not fit.
    bool text(const std::string& s, float cx, float cy, int maxWidth, int pointSize, Rgba c,
              bool bold = false);

    static bool openFonts(const std::string& regular, const std::string& bold);
    static void closeFonts();

  private:
    int w_, h_;
    std::vector<uint8_t> px_;
};
