#pragma once

namespace engine {

// How the design area is fitted into the window.
enum class ResolutionPolicy {
    // The whole design area is shown at the largest uniform scale; bars fill the rest.
    ShowAll,
    // The window is filled at a uniform scale; the overflowing part of the design area is cut.
    NoBorder,
    // Each axis is stretched on its own.
    ExactFit,
};

}  // namespace engine
