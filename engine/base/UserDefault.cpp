/*
 * Keeps typed settings in a map that is filled from a property list on first access and written
 * back as a whole by flush(). Getters convert from the stored kind to the requested type, and
 * return the fallback only when the key is absent. Setters go through put(), which marks the store
 * dirty so that flush() knows there is something to write. Public members that touch the map or
 * path take the one mutex, so loading and saving also run under it and other callers wait
 * meanwhile.
 */
#include "engine/base/UserDefault.h"

#include <cstdlib>

#include "engine/base/Boolean.h"
#include "engine/base/Dictionary.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/Number.h"
#include "engine/base/Plist.h"
#include "engine/base/String.h"

namespace engine {

UserDefault& UserDefault::shared() {
    static UserDefault store;
    return store;
}

// Changes that were not flushed are dropped, not written to the old file. Call flush() first to
// keep them.
void UserDefault::setFilePath(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    path_ = path;
    entries_.clear();
    loaded_ = false;
    dirty_ = false;
}

std::string UserDefault::getFilePath() {
    std::lock_guard<std::mutex> lock(mutex_);
    return path_.empty() ? FileUtils::getWritablePath() + "UserDefault.plist" : path_;
}

// The caller must hold mutex_. It is not recursive, so this method neither locks it nor calls
// getFilePath(), and works out the path itself.
void UserDefault::loadIfNeeded() {
    if (loaded_) return;
    // Set before reading, so a missing or damaged file is tried once and not again on each access.
    loaded_ = true;
    std::string path = path_.empty() ? FileUtils::getWritablePath() + "UserDefault.plist" : path_;
    if (!FileUtils::isFileExist(path)) return;
    RefPtr<Dictionary> dict = Plist::readDictionary(path);
    if (!dict) {
        logWarning("settings: %s is damaged; starting from defaults", path.c_str());
        return;
    }
    for (const std::string& key : dict->allKeys()) {
        Ref* value = dict->objectForKey(key);
        Entry e{Kind::Text, "", 0, 0};
        if (auto* b = dynamic_cast<Boolean*>(value)) {
            e.kind = Kind::Bool;
            e.integer = b->getValue() ? 1 : 0;
        } else if (auto* n = dynamic_cast<Number*>(value)) {
            if (n->isInteger()) {
                e.kind = Kind::Integer;
                e.integer = n->int64Value();
            } else {
                e.kind = Kind::Real;
                e.real = n->doubleValue();
            }
        } else if (auto* s = dynamic_cast<String*>(value)) {
            e.text = s->getString();
        } else {
            // Values of other types, such as arrays and nested dictionaries, have no Kind and stay
            // out of entries_; a later flush() therefore writes the file without them.
            continue;
        }
        entries_[key] = e;
    }
}

bool UserDefault::getBoolForKey(const std::string& key, bool fallback) {
    std::lock_guard<std::mutex> lock(mutex_);
    loadIfNeeded();
    auto it = entries_.find(key);
    if (it == entries_.end()) return fallback;
    const Entry& e = it->second;
    switch (e.kind) {
        case Kind::Bool:
        case Kind::Integer:
            return e.integer != 0;
        case Kind::Real:
            return e.real != 0;
        case Kind::Text:
            // Stricter than String::boolValue(): besides exactly "true", the text must start with
            // a non-zero integer. "2x" is true, while "TRUE" and "yes" are false.
            return e.text == "true" || std::atoi(e.text.c_str()) != 0;
    }
    return fallback;
}

int UserDefault::getIntegerForKey(const std::string& key, int fallback) {
    std::lock_guard<std::mutex> lock(mutex_);
    loadIfNeeded();
    auto it = entries_.find(key);
    if (it == entries_.end()) return fallback;
    const Entry& e = it->second;
    switch (e.kind) {
        case Kind::Bool:
        case Kind::Integer:
            return static_cast<int>(e.integer);
        case Kind::Real:
            // The cast drops the fraction towards zero: 2.9 gives 2 and -2.9 gives -2.
            return static_cast<int>(e.real);
        case Kind::Text:
            // Text without a leading number gives 0 and not the fallback, because the key does
            // exist.
            return std::atoi(e.text.c_str());
    }
    return fallback;
}

float UserDefault::getFloatForKey(const std::string& key, float fallback) {
    std::lock_guard<std::mutex> lock(mutex_);
    loadIfNeeded();
    auto it = entries_.find(key);
    if (it == entries_.end()) return fallback;
    const Entry& e = it->second;
    switch (e.kind) {
        case Kind::Bool:
        case Kind::Integer:
            return static_cast<float>(e.integer);
        case Kind::Real:
            return static_cast<float>(e.real);
        case Kind::Text:
            return static_cast<float>(std::atof(e.text.c_str()));
    }
    return fallback;
}

std::string UserDefault::getStringForKey(const std::string& key, const std::string& fallback) {
    std::lock_guard<std::mutex> lock(mutex_);
    loadIfNeeded();
    auto it = entries_.find(key);
    if (it == entries_.end()) return fallback;
    const Entry& e = it->second;
    switch (e.kind) {
        case Kind::Bool:
            return e.integer ? "true" : "false";
        case Kind::Integer:
            return std::to_string(e.integer);
        case Kind::Real: {
            char buffer[64];
            // %g keeps six significant digits: 0.1f, widened to double, reads "0.1", but 1234567
            // reads "1.23457e+06".
            std::snprintf(buffer, sizeof buffer, "%g", e.real);
            return buffer;
        }
        case Kind::Text:
            return e.text;
    }
    return fallback;
}

bool UserDefault::hasKey(const std::string& key) {
    std::lock_guard<std::mutex> lock(mutex_);
    loadIfNeeded();
    return entries_.count(key) != 0;
}

void UserDefault::put(const std::string& key, Entry entry) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Load before storing: a later load would overwrite the new value with the one from the file,
    // and a flush would lose the file's other keys.
    loadIfNeeded();
    entries_[key] = std::move(entry);
    // Set even when the new value equals the old one, so the next flush() writes the file
    // regardless.
    dirty_ = true;
}

void UserDefault::setBoolForKey(const std::string& key, bool value) {
    put(key, {Kind::Bool, "", value ? 1 : 0, 0});
}

void UserDefault::setIntegerForKey(const std::string& key, int value) {
    put(key, {Kind::Integer, "", value, 0});
}

void UserDefault::setFloatForKey(const std::string& key, float value) {
    put(key, {Kind::Real, "", 0, value});
}

void UserDefault::setStringForKey(const std::string& key, const std::string& value) {
    put(key, {Kind::Text, value, 0, 0});
}

void UserDefault::removeKey(const std::string& key) {
    std::lock_guard<std::mutex> lock(mutex_);
    loadIfNeeded();
    // Removing an absent key changes nothing and does not cause a write.
    if (entries_.erase(key)) dirty_ = true;
}

bool UserDefault::flush() {
    std::lock_guard<std::mutex> lock(mutex_);
    loadIfNeeded();
    if (!dirty_) return true;
    // adopt() takes over the reference that new created; the plain RefPtr constructor would add a
    // second one and leak the dictionary.
    RefPtr<Dictionary> dict = RefPtr<Dictionary>::adopt(new Dictionary());
    for (const auto& [key, e] : entries_) {
        Ref* value = nullptr;
        switch (e.kind) {
            case Kind::Bool:
                value = new Boolean(e.integer != 0);
                break;
            case Kind::Integer:
                value = new Number(true, e.integer, 0);
                break;
            case Kind::Real:
                value = new Number(false, 0, e.real);
                break;
            case Kind::Text:
                value = new String(e.text);
                break;
        }
        dict->setObject(value, key);
        // Gives up the creator's reference once the dictionary has the value, so nothing here
        // waits for the autorelease pool.
        value->release();
    }
    std::string path = path_.empty() ? FileUtils::getWritablePath() + "UserDefault.plist" : path_;
    size_t slash = path.rfind('/');
    // A bare file name has no directory to create, and a slash at position 0 means the file sits
    // in the root.
    if (slash != std::string::npos && slash > 0) FileUtils::createDirectory(path.substr(0, slash));
    bool ok = Plist::writeFile(dict.get(), path);
    // On failure dirty_ stays set, so the next flush() tries again.
    if (ok)
        dirty_ = false;
    else
        logWarning("settings: could not write %s", path.c_str());
    return ok;
}

}  // namespace engine
