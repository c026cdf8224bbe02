/*
 * Makes autoreleased booleans; a caller must retain one to keep it past the next drain.
 */
#include "engine/base/Boolean.h"

namespace engine {

Boolean* Boolean::create(bool value) {
    auto* b = new Boolean(value);
    b->autorelease();
    return b;
}

}  // namespace engine
