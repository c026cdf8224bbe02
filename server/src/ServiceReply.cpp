/*
 * Builds the replies that handlers return, as JSON or as plain text. Both forms also keep the
 * result code apart from the body, so it can be read without parsing the body again.
 */
#include "server/src/ServiceReply.h"

namespace slotserver {

std::string ServiceReply::write(const Json::Value& value) {
    static const Json::StreamWriterBuilder builder = [] {
        Json::StreamWriterBuilder b;
        b["indentation"] = "";
        b["emitUTF8"] = true;
        return b;
    }();
    return Json::writeString(builder, value);
}

ServiceReply ServiceReply::json(const std::string& result, const Json::Value& extra) {
    Json::Value root(Json::objectValue);
    root["result"] = result;
    // Copied after "result" is set, so a member of that name in `extra` would replace it in the
    // body but not in reply.result.
    for (const auto& name : extra.getMemberNames()) root[name] = extra[name];
    ServiceReply reply;
    reply.body = write(root);
    reply.result = result;
    return reply;
}

ServiceReply ServiceReply::text(const std::string& body, const std::string& result) {
    ServiceReply reply;
    reply.body = body;
    reply.contentType = "text/plain; charset=utf-8";
    reply.result = result;
    return reply;
}

}  // namespace slotserver
