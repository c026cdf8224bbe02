/*
 * Runs an unanchored search, so a pattern that must cover the whole text has to carry its own
 * anchors.
 */
#include "account/InputRule.h"

#include "engine/base/Regex.h"

bool InputRule::passes(const char* pattern, const std::string& text) {
    return engine::Regex::search(pattern, text);
}
