#pragma once

#include <cstddef>
#include <string>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace engine {

class Array;
class Dictionary;

// Property lists, XML or binary, read with libplist into engine values:
// <string> to String, <integer>/<real> to Number, <true/>/<false/> to Boolean,
// <array> to Array, <dict> to Dictionary, <data> to a String of its bytes,
// <date> to a String of seconds since 2001. Reading is safe from any thread:
// the values are built without touching the autorelease pool and handed over
// as owning pointers. A missing, empty, truncated or malformed file, or one
// larger than maxFileBytes, yields null and a log line naming the file.
class Plist {
  public:
    static constexpr size_t maxFileBytes = 32u * 1024u * 1024u;
    static constexpr int maxDepth = 64;

    static RefPtr<Ref> readFile(const std::string& path);
    static RefPtr<Dictionary> readDictionary(const std::string& path);
    static RefPtr<Array> readArray(const std::string& path);
    // `origin` names the data in log lines.
    static RefPtr<Ref> parse(const char* data, size_t length, const std::string& origin = "memory");

    enum class Format { Xml, Binary };
    static std::string serialize(const Ref* root, Format format = Format::Xml);
    // Atomic: writes a temporary file, flushes it and renames it over `path`.
    static bool writeFile(const Ref* root, const std::string& path, Format format = Format::Xml);
};

}  // namespace engine
