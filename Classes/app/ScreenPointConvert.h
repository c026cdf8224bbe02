#pragma once

#include "engine/base/Geometry.h"

// Layout space (1024 x 768, where the machines' "_POSITION" values are
// written) to design space (480 x 320) and back. The doubled design space sits
// centred in the layout space, so layout (32, 64) is design (0, 0).
//
// The game runs on phones and the desktop only; no build reports the tablet
// platform whose layout space equals the design space, so the halving maps
// always apply.
class ScreenPointConvert {
  public:
    static engine::Point convertPointToIPHONE(const engine::Point& p);
    static float convertDistanceToIPHONE(float d);
    static float convertNumByDevice(float d);
    static engine::Point convertPointToIPAD(const engine::Point& p);
    static float convertDistanceToIPAD(float d);
};
