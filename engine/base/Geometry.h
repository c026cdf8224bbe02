/*
 * Plain float value types for positions, extents and upright rectangles, with text conversions for
 * property lists. A Rect is a corner Point plus a Size; its far edges are computed on each call
 * rather than stored, so changing origin or size needs no other update.
 */
#pragma once

#include <cmath>
#include <string>

namespace engine {

struct Point {
    float x = 0;
    float y = 0;
    Point() = default;
    Point(float x_, float y_) : x(x_), y(y_) {}
    Point operator+(const Point& o) const { return {x + o.x, y + o.y}; }
    Point operator-(const Point& o) const { return {x - o.x, y - o.y}; }
    Point operator*(float s) const { return {x * s, y * s}; }
    // Exact comparison without a tolerance: values that differ only by rounding are unequal, and a
    // NaN equals nothing.
    bool operator==(const Point& o) const { return x == o.x && y == o.y; }
    bool operator!=(const Point& o) const { return !(*this == o); }
    float distance(const Point& o) const { return std::hypot(x - o.x, y - o.y); }
};

struct Size {
    float width = 0;
    float height = 0;
    Size() = default;
    Size(float w, float h) : width(w), height(h) {}
    bool operator==(const Size& o) const { return width == o.width && height == o.height; }
    bool operator!=(const Size& o) const { return !(*this == o); }
};

struct Rect {
    Point origin;
    Size size;
    Rect() = default;
    Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    float getMinX() const { return origin.x; }
    float getMaxX() const { return origin.x + size.width; }
    float getMinY() const { return origin.y; }
    float getMaxY() const { return origin.y + size.height; }
    // Edges count as inside: Rect(0,0,10,10) contains (10,10), so two rectangles that touch both
    // contain the shared edge. A negative width or height leaves nothing inside.
    bool containsPoint(const Point& p) const {
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    bool operator==(const Rect& o) const { return origin == o.origin && size == o.size; }
};

// Texts of property lists: "{x,y}" and "{{x,y},{w,h}}". A text that does not
// have that shape reads as zero; `ok` tells the caller which happened.
Point pointFromString(const std::string& text, bool* ok = nullptr);
Size sizeFromString(const std::string& text, bool* ok = nullptr);
Rect rectFromString(const std::string& text, bool* ok = nullptr);
std::string stringFromPoint(const Point& p);

}  // namespace engine
