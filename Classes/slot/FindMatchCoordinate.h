#pragma once

#include <string>

class LinesElement;

// Where a window cell's centre lies in layout space, as point text.
class FindMatchCoordinate {
  public:
    // Columns 0 ... 4 sit at x = 190, 350, 510, 670, 830 and rows 0 ... 2 at
    // y = 570, 410, 250. A cell outside the window (or none) gives the empty text.
    static std::string findCoordinate(LinesElement* cell);
};
