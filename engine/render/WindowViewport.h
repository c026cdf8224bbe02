#pragma once

#include "engine/render/gles/GlesRenderer.h"

namespace engine {

// The show-all policy: the whole design area, scaled uniformly as large as the
// window allows and centred; the bars left over (top and bottom or left and
// right) stay black. Pixel rectangles have their origin at the bottom left.
class WindowViewport {
  public:
    static PixelRect showAll(int windowWidth, int windowHeight, float designWidth, float designHeight);
    // A window point (origin top left, as window systems report it) in design
    // points (origin bottom left); false when it falls on a bar.
    static bool windowToDesign(const PixelRect& viewport, int windowHeight, float designWidth,
                               float designHeight, float wx, float wy, float& dx, float& dy);
};

}  // namespace engine
