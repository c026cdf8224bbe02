#include "server/src/ServerContext.h"

#include <chrono>

namespace slotserver {

double ServerContext::now() const {
    if (clock) return clock();
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

}  // namespace slotserver
