/*
 * Creates autoreleased requests, and sets or clears the completion callback together with the
 * target the request keeps retained.
 */
#include "engine/network/HttpRequest.h"

namespace engine {

HttpRequest* HttpRequest::create() {
    return createAutoreleased(new HttpRequest(), true);
}

void HttpRequest::setResponseCallback(Ref* target, Callback callback) {
    target_ = target;
    callback_ = std::move(callback);
}

void HttpRequest::clearResponseCallback() {
    callback_ = nullptr;
    target_.reset();
}

}  // namespace engine
