#pragma once

#include <string>

namespace engine {

// A string as a JSON string literal, quotes included. Text from outside
// (labels, script names, product ids) may hold quotes, backslashes and control
// characters; each is escaped so the document stays valid. Bytes from 0x80 up
// pass through unchanged: the text is taken to be UTF-8 already.
std::string jsonQuoted(const std::string& text);

}  // namespace engine
