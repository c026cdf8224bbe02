#pragma once

#include <cstddef>
#include <string>

// Base64 with the RFC 4648 alphabet, as the store's requests carry purchase data.
//
// SaveData: encodes `length` bytes; the end is padded with "=".
// ParseData: decodes until the first "=" or the first character outside the
// alphabet, so line breaks or a trailing signature separator end the data
// instead of corrupting it; a dangling single character (6 bits) is dropped.
std::string SaveData(const unsigned char* bytes, size_t length);
std::string ParseData(const std::string& text);
