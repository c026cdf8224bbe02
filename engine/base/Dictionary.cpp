/*
 * Maps text keys to retained objects and converts stored values to plain types. values_ finds an
 * object by key while keys_ remembers the order, so every change must keep the two in step. The
 * typed reads go through objectForKey() and then the free conversion functions at the end, whose
 * ok flag decides between the value and the caller's fallback.
 */
#include "engine/base/Dictionary.h"

#include <algorithm>
#include <cstdlib>

#include "engine/base/Array.h"
#include "engine/base/Boolean.h"
#include "engine/base/Number.h"
#include "engine/base/String.h"

namespace engine {

Dictionary* Dictionary::create() {
    auto* d = new Dictionary();
    d->autorelease();
    return d;
}

Dictionary::~Dictionary() {
    removeAllObjects();
}

Ref* Dictionary::objectForKey(const std::string& key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : it->second;
}

void Dictionary::setObject(Ref* object, const std::string& key) {
    // Null is never stored, which is why hasKey() can treat a null result as absence.
    if (!object) {
        removeObjectForKey(key);
        return;
    }
    // Retained before the old value is released, so setting the same object again cannot destroy
    // it.
    object->retain();
    auto it = values_.find(key);
    if (it == values_.end()) {
        keys_.push_back(key);
        values_.emplace(key, object);
    } else {
        Ref* old = it->second;
        // keys_ is left alone, so a replaced value keeps its place: setting a, b, then a again
        // still lists a first.
        it->second = object;
        old->release();
    }
}

void Dictionary::removeObjectForKey(const std::string& key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    Ref* old = it->second;
    values_.erase(it);
    // A linear search, so removal gets slower as the dictionary grows.
    keys_.erase(std::find(keys_.begin(), keys_.end(), key));
    // Released last, when both containers already agree, since a destructor may read this
    // dictionary.
    old->release();
}

void Dictionary::removeAllObjects() {
    // Emptied by swapping first, so destructors run by the releases below see an empty dictionary.
    std::unordered_map<std::string, Ref*> old;
    old.swap(values_);
    keys_.clear();
    for (auto& entry : old) entry.second->release();
}

Dictionary* Dictionary::dictionaryForKey(const std::string& key) const {
    // The cast gives null both for an absent key and for another kind of value.
    return dynamic_cast<Dictionary*>(objectForKey(key));
}

Array* Dictionary::arrayForKey(const std::string& key) const {
    return dynamic_cast<Array*>(objectForKey(key));
}

String* Dictionary::stringForKey(const std::string& key) const {
    return dynamic_cast<String*>(objectForKey(key));
}

std::string Dictionary::textForKey(const std::string& key, const std::string& fallback) const {
    bool ok = false;
    std::string text = textOfValue(objectForKey(key), &ok);
    // The flag tells a stored empty text, which is returned as it is, from a missing key, which
    // gives the fallback.
    return ok ? text : fallback;
}

int Dictionary::intForKey(const std::string& key, int fallback) const {
    bool ok = false;
    int value = intOfValue(objectForKey(key), &ok);
    // Any stored text counts as converted, whatever it says, so the fallback is used only for an
    // absent key or a container.
    return ok ? value : fallback;
}

float Dictionary::floatForKey(const std::string& key, float fallback) const {
    bool ok = false;
    double value = doubleOfValue(objectForKey(key), &ok);
    return ok ? static_cast<float>(value) : fallback;
}

double Dictionary::doubleForKey(const std::string& key, double fallback) const {
    bool ok = false;
    double value = doubleOfValue(objectForKey(key), &ok);
    return ok ? value : fallback;
}

bool Dictionary::boolForKey(const std::string& key, bool fallback) const {
    bool ok = false;
    bool value = boolOfValue(objectForKey(key), &ok);
    return ok ? value : fallback;
}

std::string textOfValue(const Ref* value, bool* ok) {
    // Success is assumed up front and withdrawn only when no leaf type matches; a null value fails
    // every cast and ends there too.
    if (ok) *ok = true;
    if (auto* s = dynamic_cast<const String*>(value)) return s->getString();
    if (auto* n = dynamic_cast<const Number*>(value)) return n->toString();
    // Booleans read as words here but as 1 or 0 in the numeric conversions.
    if (auto* b = dynamic_cast<const Boolean*>(value)) return b->getValue() ? "true" : "false";
    if (ok) *ok = false;
    return "";
}

double doubleOfValue(const Ref* value, bool* ok) {
    if (ok) *ok = true;
    if (auto* s = dynamic_cast<const String*>(value)) return s->doubleValue();
    if (auto* n = dynamic_cast<const Number*>(value)) return n->doubleValue();
    if (auto* b = dynamic_cast<const Boolean*>(value)) return b->getValue() ? 1.0 : 0.0;
    if (ok) *ok = false;
    return 0.0;
}

int intOfValue(const Ref* value, bool* ok) {
    if (ok) *ok = true;
    if (auto* s = dynamic_cast<const String*>(value)) return s->intValue();
    if (auto* n = dynamic_cast<const Number*>(value)) return n->intValue();
    if (auto* b = dynamic_cast<const Boolean*>(value)) return b->getValue() ? 1 : 0;
    if (ok) *ok = false;
    return 0;
}

bool boolOfValue(const Ref* value, bool* ok) {
    if (ok) *ok = true;
    if (auto* s = dynamic_cast<const String*>(value)) return s->boolValue();
    // Any number but zero is true, so 0.5 counts as true.
    if (auto* n = dynamic_cast<const Number*>(value)) return n->doubleValue() != 0.0;
    if (auto* b = dynamic_cast<const Boolean*>(value)) return b->getValue();
    if (ok) *ok = false;
    return false;
}

}  // namespace engine
