/*
 * Tabulates a rule set's answers by draw (0 to 99) and by reel, so that making windows mostly
 * reads bytes instead of calling the rules.
 */
#include "slot-sim/FastReels.h"

#include <atomic>

void FastReels::configure(const ReelGenerator& rules) {
    static std::atomic<uint64_t> configured{0};
    rules_ = rules;
    // Counting up before use keeps the tag off 0, which FastDraw takes as no mapping; the atomic
    // counter keeps tags distinct across threads.
    mapTag_ = ++configured;
    for (int index = 0; index < 100; ++index) {
        firstReel_[index] = static_cast<uint8_t>(rules.firstReelSymbolAt(index));
        flat_[index] = static_cast<uint8_t>(rules.flatSymbolAt(index));
        pick_[index] = static_cast<uint8_t>(rules.pickAt(index));
        for (int reel = 0; reel <= 5; ++reel)
            acceptFor_[reel][index] = static_cast<uint8_t>(rules.acceptedBelow(rules.pickAt(index), reel));
    }
    for (int reel = 0; reel <= 5; ++reel) repeatBelow_[reel] = static_cast<uint8_t>(rules.repeatedBelow(reel));
    firstMask_ = rules.firstReelReachable();
    flatMask_ = rules.flatReachable();
}
