#pragma once

#include <string>

#include "Canvas.h"

// A canvas as PNG bytes (8-bit RGBA, straight alpha), through libpng's simplified writer.
class PngEncoder {
  public:
    static bool encode(const Canvas& c, std::string& out);
};
