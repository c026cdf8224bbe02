#pragma once

#include <string>

#include "engine/base/Ref.h"

namespace engine {

// A text that can live in arrays and dictionaries. The number conversions read
// like the C library does: the leading number of the text, 0 when there is none.
class String : public Ref {
  public:
    static String* create(const std::string& text);
    static String* createWithFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

    const std::string& getString() const { return text_; }
    const char* getCString() const { return text_.c_str(); }
    size_t length() const { return text_.size(); }

    int intValue() const;
    float floatValue() const;
    double doubleValue() const;
    // False for "", "0" and "false" (any case); true otherwise.
    bool boolValue() const;

    bool isEqual(const Ref* other) const;

    explicit String(std::string text) : text_(std::move(text)) {}

  private:
    std::string text_;
};

}  // namespace engine
