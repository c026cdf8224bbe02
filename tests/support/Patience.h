#pragma once
#include <chrono>

namespace testsupport {

// How long a test waits for something that must happen (a reply, reels that
// stop, a quiet network) before it calls it missing. Every such wait is a
// poll that ends as soon as the condition holds, so only a failing test waits
// this long; it is generous because a sanitizer build on a busy two-core
// machine runs frames and requests many times slower than a quiet one, and a
// slow machine must never fail a test. Waits that assert something does NOT
// happen keep their own short limits.
constexpr std::chrono::seconds kPatience{60};

}  // namespace testsupport
