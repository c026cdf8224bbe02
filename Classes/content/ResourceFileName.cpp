/*
 * Judges a name by its text alone, without touching the disk: "a.b.png" passes, while "a..b.png"
 * is refused.
 */
#include "content/ResourceFileName.h"

#include "engine/base/Log.h"

bool ResourceFileName::isSafe(const std::string& name, const char* what) {
    bool safe = !name.empty() && name != "." && name.find('/') == std::string::npos &&
                name.find("..") == std::string::npos;
    if (!safe) engine::logWarning("refused %s \"%s\": not a plain file name", what, name.c_str());
    return safe;
}
