#pragma once

#include <json/json.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/base/FileUtils.h"

// Reading the program's scene dumps (`dump FILE`) back in the tests that run it.
namespace dumpjson {

// The dump at `path`; a null value when it cannot be read.
inline Json::Value readJson(const std::string& path) {
    std::string text;
    Json::Value v;
    if (!engine::FileUtils::readFile(path, text)) return v;
    Json::CharReaderBuilder b;
    std::unique_ptr<Json::CharReader> reader(b.newCharReader());
    std::string errors;
    reader->parse(text.data(), text.data() + text.size(), &v, &errors);
    return v;
}

// The first node of the dump for which `pick` holds, depth first.
inline const Json::Value* findNode(const Json::Value& node, const std::function<bool(const Json::Value&)>& pick) {
    if (!node.isObject()) return nullptr;
    if (pick(node)) return &node;
    for (const Json::Value& child : node["children"])
        if (const Json::Value* found = findNode(child, pick)) return found;
    return nullptr;
}

}  // namespace dumpjson
