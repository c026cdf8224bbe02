#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

class Array;
class String;

// Text keys to retained objects, keeping the order keys were first set in
// (a property list's order on reading).
class Dictionary : public Ref {
  public:
    static Dictionary* create();

    size_t count() const { return keys_.size(); }
    const std::vector<std::string>& allKeys() const { return keys_; }

    Ref* objectForKey(const std::string& key) const;
    void setObject(Ref* object, const std::string& key);
    void removeObjectForKey(const std::string& key);
    void removeAllObjects();

    // Typed views: null when the key is absent or holds another kind of value.
    Dictionary* dictionaryForKey(const std::string& key) const;
    Array* arrayForKey(const std::string& key) const;
    String* stringForKey(const std::string& key) const;

    // Scalar reads that accept a text, a number or a boolean alike, because
    // property lists written by hand keep numbers as texts and tools write them typed.
    bool hasKey(const std::string& key) const { return objectForKey(key) != nullptr; }
    std::string textForKey(const std::string& key, const std::string& fallback = "") const;
    int intForKey(const std::string& key, int fallback = 0) const;
    float floatForKey(const std::string& key, float fallback = 0.0f) const;
    double doubleForKey(const std::string& key, double fallback = 0.0) const;
    bool boolForKey(const std::string& key, bool fallback = false) const;

    Dictionary() = default;
    ~Dictionary() override;

  private:
    std::vector<std::string> keys_;
    std::unordered_map<std::string, Ref*> values_;
};

// Conversions of one plist leaf; `ok` is false for containers and null.
std::string textOfValue(const Ref* value, bool* ok = nullptr);
double doubleOfValue(const Ref* value, bool* ok = nullptr);
int intOfValue(const Ref* value, bool* ok = nullptr);
bool boolOfValue(const Ref* value, bool* ok = nullptr);

}  // namespace engine
