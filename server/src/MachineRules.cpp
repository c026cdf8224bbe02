#include "server/src/MachineRules.h"

#include <algorithm>
#include <cmath>

namespace slotserver {

bool MachineRules::offersLines(int lines) const {
    return std::find(lineCounts.begin(), lineCounts.end(), lines) != lineCounts.end();
}

int MachineRules::betIndex(double bet) const {
    for (size_t i = 0; i < bets.size(); ++i) {
        // The device keeps bets as single-precision floats and writes them with
        // six decimals, so 0.1 arrives as 0.100000 and 0.3 may differ in the last places.
        if (std::fabs(bets[i] - bet) <= 1e-4 * std::max(1.0, std::fabs(bets[i]))) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace slotserver
