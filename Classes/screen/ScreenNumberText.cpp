/*
 * Formats numbers as display text, each function standing alone with no shared state.
 */
#include "screen/ScreenNumberText.h"

#include <cstdio>
#include <sstream>

std::string ScreenNumberText::streamText(float value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

std::string ScreenNumberText::intText(int value) {
    return std::to_string(value);
}

std::string ScreenNumberText::wholeText(float value) {
    // The largest float takes 39 digits and a sign, so 64 characters suffice.
    char text[64];
    std::snprintf(text, sizeof text, "%.0f", static_cast<double>(value));
    return text;
}
