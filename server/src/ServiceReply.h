#pragma once
#include <json/json.h>

#include <string>

namespace slotserver {

// A reply: its body and type, the result named in the request log, and the
// session cookie to set, if any.
struct ServiceReply {
    std::string body;
    std::string contentType = "application/json";
    std::string result;
    std::string setCookie;
    int status = 200;

    // {"result": result} plus the members of `extra`.
    static ServiceReply json(const std::string& result,
                             const Json::Value& extra = Json::Value(Json::objectValue));
    static ServiceReply text(const std::string& body, const std::string& result);
    static std::string write(const Json::Value& value);
};

}  // namespace slotserver
