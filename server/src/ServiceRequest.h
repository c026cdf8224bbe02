#pragma once
#include <string>

#include "server/src/FormBody.h"

namespace slotserver {

// A request as the services see it: the parsed form, the session token from
// the cookie (possibly empty), the URL's "args" value and the client's address.
struct ServiceRequest {
    FormBody form;
    std::string token;
    std::string args;
    // The client's address as the connection shows it.
    std::string peer;
};

}  // namespace slotserver
