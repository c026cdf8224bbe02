#pragma once
#include <string>
#include <utility>
#include <vector>

namespace slotserver {

// A form-encoded request body ("a=1&b=two"). The client joins its pairs in a
// fixed order and may repeat a key (two queued coin changes), so the pairs are
// kept in order with duplicates instead of in a map.
class FormBody {
  public:
    using Field = std::pair<std::string, std::string>;

    static FormBody parse(const std::string& body);

    const std::vector<Field>& fields() const { return fields_; }
    bool has(const std::string& key) const;
    // The first value of `key`, or `fallback` when the key is absent.
    std::string get(const std::string& key, const std::string& fallback = "") const;
    // Strict decimal reading: the whole value must be a finite number.
    bool number(const std::string& key, double& out) const;
    bool integer(const std::string& key, long long& out) const;

    static std::string decode(const std::string& text);
    static bool parseNumber(const std::string& text, double& out);
    static bool parseInteger(const std::string& text, long long& out);

  private:
    std::vector<Field> fields_;
};

}  // namespace slotserver
