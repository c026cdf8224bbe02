#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Canvas.h"
#include "ContentPlan.h"

// The placeholder art, drawn at twice the design size: every image shows what
// it stands for (its name, a digit, an avatar, a coin, a light), its colour
// from its name without the state suffixes, so a button's normal, pressed and
// locked images belong together.
class Placeholder {
  public:
    // The size a name gets when names.txt gives none, from the role its name tells.
    static void defaultSize(const std::string& name, int& w, int& h);
    // Ten ordinary reel symbols "01"…"10" and the bonus, scatter and wild
    // ("0A", "0B", "0C"), 150 px square; machines after the first say their number.
    static Canvas symbol(const std::string& name, int machine);
    static Canvas image(const std::string& name, int w, int h);
    // A payline pattern: a thick path through each line's five cells, in an
    // image centred on the reel window (layout (512, 410), cells 160 layout
    // units apart, one layout unit per pixel).
    static Canvas paylines(const std::string& name, const std::vector<std::pair<int, Payline>>& lines);
};
