// Arbitrary bytes as a server reply through the shared completion steps:
// the first byte picks the transfer outcome, the reading mode and the cookie
// mode; the rest is the body. Handlers read the reply the way the game's do.
#include <cstddef>
#include <cstdint>
#include <string>

#include "account/PlayerInfo.h"
#include "account/ServerRequest.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/MessageBox.h"
#include "engine/base/UserDefault.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::setSink([](const std::string&) {});
    engine::MessageBox::setSink([](const std::string&, const std::string&) {});
    engine::FileUtils::setWritablePath("/tmp");
    engine::UserDefault::shared().setFilePath("/tmp/request_fuzz_settings.plist");
    ServerRequest::setSessionExpiredAction([] {});
    return 0;
}

// Bit 0 of the control byte makes the transfer fail with code 500, bits 1 and 2 pick the reading
// mode, bit 2 also picks the cookie mode, and bit 3 sets the tag. For example 0x0A gives a 200
// reply, (10 >> 1) & 3 = 1 so Json, cookie mode Send, and the tag "UpdateUserInfo".
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Created once and retained, so that draining the pool at the end of each run does not free
    // the object that later runs still write to.
    static PlayerInfo* info = [] {
        PlayerInfo* created = PlayerInfo::create();
        created->retain();
        return created;
    }();
    uint8_t control = size ? data[0] : 0;
    std::string body = size ? std::string(reinterpret_cast<const char*>(data) + 1, size - 1) : std::string();

    auto* request = new engine::HttpRequest();
    request->setTag((control & 8) ? "UpdateUserInfo" : "");
    request->setCookieMode((control & 4) ? ServerRequest::CookieMode::Store : ServerRequest::CookieMode::Send,
                           "/tmp/request_fuzz.cookie");
    auto* response = new engine::HttpResponse(request);
    response->setSucceed(!(control & 1));
    response->setResponseCode((control & 1) ? 500 : 200);
    response->responseData().assign(body.begin(), body.end());
    // The tag is still read from the request below, so this relies on the response holding its own
    // reference to it.
    request->release();

    ServerRequest::Options options;
    options.tag = request->getTag();
    // Values 2 and 3 both fall to PlainText. Both have bit 2 set, so the Store cookie mode comes
    // with PlainText, and Send with Result or Json.
    switch ((control >> 1) & 3) {
        case 0:
            options.read = ServerRequest::Read::Result;
            break;
        case 1:
            options.read = ServerRequest::Read::Json;
            break;
        default:
            options.read = ServerRequest::Read::PlainText;
            break;
    }
    ServerRequest::Handlers handlers;
    handlers.onFailure = [](const engine::HttpResponse& r) { (void)r.getResponseDataString(); };
    handlers.onReply = [](const ServerRequest::Reply& reply) {
        (void)reply.resultInt();
        if (reply.result == "2" || !reply.hasResult) info->setPlayerInfoPropertyWithJsonValue(reply.root);
        if (!reply.body.empty()) (void)reply.body[0];
    };
    ServerRequest::complete(options, handlers, response);
    // The same handlers then meet a null response, so the path without a response runs for each
    // input too.
    ServerRequest::complete(options, handlers, nullptr);
    response->release();
    engine::AutoreleasePool::shared().drain();
    return 0;
}
