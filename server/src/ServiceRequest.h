#pragma once
#include <string>

#include "server/src/FormBody.h"

namespace slotserver {

// A request as the services see it: the parsed form, the session token from
// the cookie (possibly empty) and the URL's "args" value.
struct ServiceRequest {
    FormBody form;
    std::string token;
    std::string args;
};

}  // namespace slotserver
