/*
 * Turns the icon catalogue's multiplier texts into plain arrays, so that evaluating a line needs
 * no text parsing. configure must run before the pays mean anything; until then lines pay 0 and
 * scatters 2.
 */
#include "slot/PayTable.h"

#include <cstdlib>

namespace {
// On equal values the earlier symbol wins, because a later one must be strictly greater.
const int kCandidateOrder[13] = {IconWild, IconScatter, IconBonus, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};

float decimalOf(const std::string& text) {
    return static_cast<float>(std::atof(text.c_str()));
}
int wholeOf(const std::string& text) {
    return std::atoi(text.c_str());
}
}  // namespace

PayTable::PayTable() {
    for (auto& row : lineMultiple_) {
        for (float& v : row) v = 0.0f;
    }
    for (int i = 0; i < 6; ++i) wildSymbol_[i] = wildValue_[i] = 0;
    for (float& v : scatterMultiple_) v = 2.0f;
}

// Starts from a fresh table because the loops below skip slots without data, which would otherwise
// keep the pays of the last catalogue.
void PayTable::configure(const IconManager& icons) {
    *this = PayTable();
    for (int n = 1; n <= 13; ++n) {
        const IconObject* icon = icons.definitionWithNumber(n);
        const int least = icon->getLeastAppearNumForWin();
        const bool listed = !icon->getMultipleArrayForApearNum()->empty();
        for (int run = 1; run <= 5; ++run) {
            // The list starts at the shortest winning run: with a least count of 3, run 3 reads
            // text 0 and run 5 reads text 2.
            if (run >= least && listed) lineMultiple_[n][run] = decimalOf(icon->multipleTextAt(run - least));
        }
    }
    for (int lead = 1; lead <= 5; ++lead) {
        int bestSymbol = 0;
        int bestValue = 0;
        for (int n : kCandidateOrder) {
            const IconObject* icon = icons.definitionWithNumber(n);
            const int least = icon->getLeastAppearNumForWin();
            // Wild values are whole numbers, so "2.5" counts as 2 and "0.5" as 0, which is not
            // picked.
            const int value = least != 0 && least <= lead ? wholeOf(icon->multipleTextAt(lead - least)) : 0;
            if (value > bestValue) {
                bestValue = value;
                bestSymbol = n;
            }
        }
        wildSymbol_[lead] = bestSymbol;
        wildValue_[lead] = bestValue;
    }
    const IconObject* scatter = icons.definitionWithNumber(IconScatter);
    scatterListSize_ = static_cast<int>(scatter->getMultipleArrayForApearNum()->count());
    for (int count = 1; count < 16; ++count) {
        if (scatterListSize_ >= count)
            scatterMultiple_[count] = decimalOf(scatter->multipleTextAt(count - 1));
    }
    middleReelBonus_ = icons.returnCurBonusRule();
}

float PayTable::scatterMultiple(int count) const {
    // A window holds fifteen cells, so larger counts never occur.
    return count >= 0 && count < 16 ? scatterMultiple_[count] : 2.0f;
}
