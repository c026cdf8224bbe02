/*
 * Fits the design area into a window without distortion and maps window positions back into it.
 */
#include "engine/render/WindowViewport.h"

#include <algorithm>
#include <cmath>

namespace engine {

PixelRect WindowViewport::showAll(int windowWidth, int windowHeight, float designWidth, float designHeight) {
    if (windowWidth <= 0 || windowHeight <= 0 || designWidth <= 0 || designHeight <= 0) return {};
    // The smaller ratio wins, so both sides fit: 480x320 in 1000x640 gives scale 2.0, size 960x640
    // and x = 20.
    float scale = std::min(windowWidth / designWidth, windowHeight / designHeight);
    int w = int(std::lround(designWidth * scale));
    int h = int(std::lround(designHeight * scale));
    return {(windowWidth - w) / 2, (windowHeight - h) / 2, w, h};
}

bool WindowViewport::windowToDesign(const PixelRect& viewport, int windowHeight, float designWidth,
                                    float designHeight, float wx, float wy, float& dx, float& dy) {
    if (viewport.width <= 0 || viewport.height <= 0) return false;
    // Window y runs down, design y up. In that example (500, 160) becomes (240, 240). The outputs
    // are written even when the point lies outside.
    float fromBottom = float(windowHeight) - wy;
    dx = (wx - float(viewport.x)) * designWidth / float(viewport.width);
    dy = (fromBottom - float(viewport.y)) * designHeight / float(viewport.height);
    return dx >= 0 && dy >= 0 && dx <= designWidth && dy <= designHeight;
}

}  // namespace engine
