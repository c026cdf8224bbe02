#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "ContentPlan.h"

// "names.txt": one name a line in sections ("[package]", "[machine]",
// "[server]"), an optional "WxH" size after it, "name{A..B}rest" for a series.
class NameList {
  public:
    // section -> name -> what to make; false when the file cannot be read.
    static bool read(const std::filesystem::path& file, Plan& sections);
    // "name{A..B}rest" -> the names A..B padded to the width of A; several ranges multiply.
    static std::vector<std::string> expand(const std::string& pattern);
};
