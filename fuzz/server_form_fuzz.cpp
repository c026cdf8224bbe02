// Arbitrary bytes as a form body: the parser and every way the services read
// a field (text, whole number, decimal) must take anything without failing.
#include <cstddef>
#include <cstdint>
#include <string>

#include "server/src/FormBody.h"
#include "server/src/InputRules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    slotserver::FormBody form = slotserver::FormBody::parse(text);
    for (const auto& field : form.fields()) {
        long long n = 0;
        double d = 0;
        form.integer(field.first, n);
        form.number(field.first, d);
        slotserver::FormBody::parseInteger(field.second, n);
        slotserver::FormBody::parseNumber(field.second, d);
        slotserver::InputRules::isValidUtf8(field.second);
        slotserver::InputRules::isValidName(field.second);
        if (form.get(field.first).size() > text.size()) __builtin_trap();  // a field is never longer than the body
    }
    return 0;
}
